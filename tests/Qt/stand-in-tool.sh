#!/bin/sh
# Stands in for the privileged tool in the window's tests: takes the request and grants it. A trial
# (operation 8) is reported applied and then put back at once, as if its time had run out.
op=$(head -c 36 | tail -c 4 | od -An -tu4 | tr -d ' ')
if [ "$op" = 8 ]; then
    printf A
    exit 5
fi
cat > /dev/null
exit 0

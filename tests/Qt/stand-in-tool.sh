#!/bin/sh
# Stands in for the privileged tool in the window's tests: takes the request and grants it.
cat > /dev/null
exit 0

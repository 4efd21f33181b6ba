#!/bin/sh
# Stands in for the privileged tool in the trial panel's test: takes the request, reports the
# settings applied, and keeps them only when a byte arrives; at the end of its input it puts them
# back, as the tool does.
head -c 48 > /dev/null
printf A
[ -n "$(head -c 1 | od -An -tx1)" ] && exit 0
exit 5

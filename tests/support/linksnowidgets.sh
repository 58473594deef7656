#!/bin/sh
# Fails when any program named links Qt Gui or Qt Widgets: the office's
# windowless work and its tests must run where there is no window system.
status=0
for program in "$@"; do
    if readelf -d "$program" | grep -E 'NEEDED.*libQt6(Gui|Widgets|PrintSupport)'; then
        echo "$program links a library with windows" >&2
        status=1
    fi
done
exit $status

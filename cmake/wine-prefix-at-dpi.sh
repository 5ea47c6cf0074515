#!/bin/sh
# wine-prefix-at-dpi.sh WINE PREFIX DPI: makes a Wine prefix whose screen is
# scaled as Windows scales it (120 dots an inch is 125 %), with Arial, which
# every Windows has and Wine lacks, drawn by Debian's metric twin.
set -eu
wine=$1 prefix=$2 dpi=$3
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" DISPLAY=
"$wine" wineboot --init
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
"$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans' /f
# The registry reaches the disk when the prefix's server ends.
"$(dirname "$wine")/wineserver" -w

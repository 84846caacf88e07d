#!/bin/sh
# Runs inside the terminal under test: draws a calibration mark for the screenshots (red cells at
# row 1 column 1 and row 25 column 79), waits for the go, then runs the game through script(1),
# which records the bytes the game writes (they tell its colour level) and keeps the line
# settings from before and after it. The terminal then stays open for the last screenshot.
#   inside.sh WORKDIR DORALU [VAR=VALUE...]   (the variables are set, or unset with -u NAME)
work=$1
doralu=$2
shift 2
printf '\033[?25l\033[H\033[2J\033[41m\033[48;5;196m \033[25;79H \033[0m'
: >"$work/ready"
while [ ! -e "$work/go" ]; do sleep 0.1; done
env "$@" script -q -e -f -c "stty -g >'$work/before'; '$doralu' --dir '$work/game'; echo \$? >'$work/status'; stty -g >'$work/after'" -I "$work/input.log" -O "$work/output.log" 2>"$work/script.err" ||
  true
printf '\033[?25l'
: >"$work/done"
sleep 60

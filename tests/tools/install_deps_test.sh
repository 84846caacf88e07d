#!/bin/sh
# tools/install-deps on a machine that lacks tools: it names the Debian packages and stops when it
# cannot install them, hands them to apt-get as root, and says nothing where all is there.
# Usage: install_deps_test.sh SOURCE_DIR
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A copy that someone other than root can read, wherever the source lives (/root is 0700).
cp "$1/tools/install-deps" "$scratch/install-deps"
chmod 755 "$scratch" "$scratch/install-deps"
deps=$scratch/install-deps
fail() {
  echo "install_deps_test: $*" >&2
  exit 1
}

# Everything the tests need is here (make test made sure of it): no word, status 0.
out=$("$deps" test 2>&1) || fail "test goal on this machine: $out"
[ -z "$out" ] || fail "a machine with everything printed: $out"

# A PATH with none of the build's tools, only what every system has (and no pkg-config, so
# headers are looked for instead).
mkdir "$scratch/bin"
for tool in cat id; do ln -s "$(command -v "$tool")" "$scratch/bin/$tool"; done
[ "$(cd / && PATH=$scratch/bin command -v cmake || true)" = "" ] || fail "cmake still on PATH"
missing="cmake g++ make pkgconf"

# As someone other than root.
as_user() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- env "$@"
  else
    env "$@"
  fi
}

# A system without apt-get: what it lacks, and a stop.
status=0
out=$(as_user PATH="$scratch/bin" /bin/sh "$deps" play 2>&1 </dev/null) || status=$?
[ "$status" = 1 ] || fail "status $status without the tools or apt-get: $out"
echo "$out" | grep -q "^    cmake (the command cmake)\$" || fail "cmake is not named: $out"
echo "$out" | grep -q "apt-get" && fail "apt-get named where there is none: $out"

# Debian, not root and no terminal: the one line to run, and a stop.
ln -s "$(command -v apt-get)" "$scratch/bin/apt-get"
status=0
out=$(as_user PATH="$scratch/bin" DORALU_MAKE_GOALS=install /bin/sh "$deps" play 2>&1 </dev/null) ||
  status=$?
[ "$status" = 1 ] || fail "status $status without the tools, not root: $out"
echo "$out" | grep -q "then run make install again" || fail "the command given is not named: $out"
echo "$out" | grep -qE "^    (apt-get update && )?apt-get install $(echo "$missing" | sed 's/+/\\+/g')\$" ||
  fail "no apt-get line for $missing: $out"
echo "$out" | grep -q "DORALU_NO_DEPS=1" || fail "the way to skip it is not named: $out"

# DORALU_NO_DEPS=1: no check at all.
out=$(as_user PATH="$scratch/bin" DORALU_NO_DEPS=1 /bin/sh "$deps" play 2>&1) ||
  fail "DORALU_NO_DEPS=1 still stopped: $out"
[ -z "$out" ] || fail "DORALU_NO_DEPS=1 printed: $out"

# A goal that does not exist is a usage error, not an install.
status=0
"$deps" plya >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "an unknown goal gave status $status"

# As root on Debian: apt-get gets the missing packages (here a stand-in that only records its
# arguments, so the checks still fail afterwards and say so).
if [ "$(id -u)" = 0 ] && [ -f /etc/debian_version ]; then
  rm "$scratch/bin/apt-get"
  cat >"$scratch/bin/apt-get" <<STUB
#!/bin/sh
echo "\$*" >>"$scratch/apt-get.log"
STUB
  chmod +x "$scratch/bin/apt-get"
  status=0
  out=$(PATH="$scratch/bin" /bin/sh "$deps" play 2>&1 </dev/null) || status=$?
  [ "$status" = 1 ] || fail "status $status after a stand-in apt-get: $out"
  grep -qx "install -y -qq $missing" "$scratch/apt-get.log" ||
    fail "apt-get was called as: $(cat "$scratch/apt-get.log")"
  echo "$out" | grep -q "still missing after apt-get: $missing" || fail "no word of what is still missing: $out"
fi

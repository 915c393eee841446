#!/usr/bin/env bash
# Builds each probe of tests/rooms/CMakeLists.txt and checks that it compiles, or fails for the one
# reason it should: the header it includes is not to be found ("fails"), or the header is the
# system's own and the file lies outside host/posix ("refused").
set -u
build=$1
shift
status=0
for probe in "$@"; do
  IFS=: read -r target expected header <<<"$probe"
  if output=$(cmake --build "$build" --target "$target" 2>&1); then
    if [ "$expected" = fails ]; then
      echo "FAIL $target: $header was found, though its room is not linked"
      status=1
    elif [ "$expected" = refused ]; then
      echo "FAIL $target: <$header> was let through outside host/posix"
      status=1
    else
      echo "ok   $target: $header compiles"
    fi
  elif [ "$expected" = compiles ]; then
    echo "FAIL $target: $header did not compile, though its room is linked:"
    echo "$output"
    status=1
  elif [ "$expected" = refused ]; then
    if grep -q "includes <$header>, the system's own" <<<"$output"; then
      echo "ok   $target: <$header> is refused outside host/posix"
    else
      echo "FAIL $target: failed for another reason than the system's header:"
      echo "$output"
      status=1
    fi
  elif [ "$expected" = fails ] && grep -q "$header: No such file" <<<"$output"; then
    echo "ok   $target: $header is out of reach"
  else
    echo "FAIL $target: failed for another reason than the include:"
    echo "$output"
    status=1
  fi
done
exit $status

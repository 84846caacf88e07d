#!/bin/sh
# The kept corpus (fuzz/corpus/, which make fuzz and CI start from) within its stated size: at
# most so many files and bytes a target, so that a long run's merge cannot grow it unseen. Raise
# a limit only on purpose, with fuzz/RESULTS.md. Usage: fuzz/check_corpus.sh [CORPUS_DIR]
CORPUS=${1:-$(dirname "$0")/corpus}
status=0
# target, most files, most bytes
while read -r target files bytes; do
  dir=$CORPUS/$target
  [ -d "$dir" ] || continue
  n=$(find "$dir" -type f | wc -l)
  size=$(find "$dir" -type f -exec cat {} + | wc -c)
  if [ "$n" -gt "$files" ] || [ "$size" -gt "$bytes" ]; then
    echo "fuzz/corpus/$target: $n files of $size bytes, more than its $files files of $bytes bytes" >&2
    status=1
  fi
done <<'LIMITS'
setup_file 500 32768
setup_file_parse 400 16384
input 2000 65536
recording 300 262144
LIMITS
exit $status

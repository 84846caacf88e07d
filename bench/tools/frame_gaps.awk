# The gaps between a front end's presented frames during spins, from its present log.
#   awk -f frame_gaps.awk SPINS LOG
# SPINS: lines "FROM_NS TO_NS", one a spin (the key to the next wait for a key). LOG: the front
# end's DORALU_PRESENT_LOG, lines "NS NOW_US CHANGED_US LEAST_BYTES" (when a picture went out,
# on the host's clock and on the emulated one, and the emulated moment of the first change it
# shows). A gap counts when the screen changed within one frame interval of the picture before
# it, so that the next picture was due one frame later; a longer stillness is the program's own
# (the reels slowing down) and is counted apart, as a hold.
# Prints: gaps=N holds=N median_ms= p95_ms= max_ms= over50=N fps= (the median's rate).
function sortn(a, n,   i, j, t) {
  for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
}
BEGIN { frame_ms = 1000 / 60 }
FNR == NR { from[++spins] = $1; to[spins] = $2; next }
{
  t = $1; s = 0
  for (i = 1; i <= spins; i++) if (t >= from[i] && t <= to[i]) { s = i; break }
  if (s != 0 && s == last_spin) {
    gap = (t - last_t) / 1e6
    # The emulated clock tells how long the screen stood still after the last picture.
    if ($3 >= 0 && ($3 - last_now) / 1000 < frame_ms) { g[++n] = gap; if (gap > 50) over++ } else holds++
  }
  last_spin = s; last_t = t; last_now = $2
}
END {
  if (n == 0) { print "gaps=0 holds=" holds + 0 " median_ms=- p95_ms=- max_ms=- over50=0 fps=-"; exit }
  sortn(g, n)
  median = (n % 2) ? g[(n + 1) / 2] : (g[n / 2] + g[n / 2 + 1]) / 2
  p95 = g[int(n * 0.95 + 0.999999) < 1 ? 1 : int(n * 0.95 + 0.999999)]
  printf "gaps=%d holds=%d median_ms=%.2f p95_ms=%.2f max_ms=%.2f over50=%d fps=%.1f\n", n, holds + 0, median, p95, g[n], over + 0, 1000 / median
}

# Sources compiled alone in a unity build (RAZEV_UNITY), by path from the
# top of the tree, each with the reason it cannot share a batch.
set(RAZEV_UNITY_SKIPS
  # Defines UNW_LOCAL_ONLY before including libunwind, which a file before it
  # in a batch may have included without it.
  platform/CrashStackWalk.cpp
  # Checks the public C header, whose declarations of the exported functions
  # differ from those of the library's own header that other tests include.
  protocol/api/exports/tests/PublicHeaderLayoutCxx.cpp
)

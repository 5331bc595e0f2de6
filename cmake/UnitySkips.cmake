# Sources compiled alone in a unity build (RAZEV_UNITY), by path from the
# top of the tree, each with the reason it cannot share a batch.
#
# A program takes from a static library only the objects whose symbols it
# needs; in a batch, needing one file's symbol brings in the whole batch. So
# a library source that runs code at start (a namespace-scope object with a
# constructor: `nm` shows _GLOBAL__sub_I_ in its object) or that defines a
# symbol another library defines too stays alone, and every program runs the
# same start-up code and links the same definitions as without batches.
set(RAZEV_UNITY_SKIPS
  # Defines UNW_LOCAL_ONLY before including libunwind, which a file before it
  # in a batch may have included without it.
  platform/CrashStackWalk.cpp
  # Checks the public C header, whose declarations of the exported functions
  # differ from those of the library's own header that other tests include.
  protocol/api/exports/tests/PublicHeaderLayoutCxx.cpp
  # Include Xlib, whose macros (Status, None, Bool) would rename what the
  # files after them declare.
  surfaceapp/app/tests/HeadlessInputFilterTest.cpp
  surfaceapp/app/tests/WorkstationInputRoutingTest.cpp
  surfaceapp/desktop/tests/DeravuDesktopProcessTest.cpp
  surfaceapp/inputx11/src/CX11InputFilter.cpp
  surfaceapp/inputx11/tests/CX11InputFilterTest.cpp

  # Library sources with start-up code.
  dof_comm/nodepeer/NodePeerAttach.cpp
  platform/CXCrashHandler.cpp
  platform/KyLogSetup.cpp
  platform/KySettingsStore.cpp
  platform/QLSLogManager.cpp
  protocol/api/src/KyTableManagerLegacy.cpp
  protocol/api/src/RazevManagerLegacy.cpp
  protocol/core/src/ImplKyObject.cpp
  protocol/core/src/RazevHandleTable.cpp
  protocol/model/src/KyBatchSendManager.cpp
  protocol/model/src/KyPeriodicUpdateThread.cpp
  protocol/peer/PeerBatchCommands.cpp
  surfaceapp/config/src/CWheelModeTable.cpp
  surfaceapp/hardware/src/KyAutoDataSocket.cpp
  surfaceapp/node/src/CSurfaceLockTable.cpp
  surfaceapp/units/mix/src/SurfaceInfoMU.cpp

  # The library's classes KyRelationshipManager and KyTableManager, which
  # the client library (below) has too.
  protocol/api/src/KyRelationshipManager.cpp
  protocol/api/src/KyTableManager.cpp
)

# Targets whose sources are all compiled alone.
set(RAZEV_UNITY_SKIP_TARGETS
  # The client library's classes KyRelationshipManager and KyTableManager
  # have the names of the protocol library's; a program that links both (the
  # protocol library's tests) takes from the client library only the objects
  # it needs, and a batch would bring in the client's classes as well.
  ky_client
)

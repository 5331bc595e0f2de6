# Read by CTest once the discovered tests are defined: a test that restarts
# the test namespace's DNS-SD daemon must not run beside the other DNS-SD tests.
set_tests_properties(KyDNSServicesDaemonRestart.PublishedServiceIsFoundAgainAfterTheDaemonRestarts
                     PROPERTIES RUN_SERIAL TRUE)

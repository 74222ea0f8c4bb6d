# GoogleTest and GoogleMock, built from the distribution's sources with the preset's flags.
add_library(zorv_googletest STATIC EXCLUDE_FROM_ALL
            "${ZORV_GOOGLETEST_DIR}/googletest/src/gtest-all.cc"
            "${ZORV_GOOGLETEST_DIR}/googlemock/src/gmock-all.cc"
            "${ZORV_GOOGLETEST_DIR}/googlemock/src/gmock_main.cc")
foreach(part googletest googlemock)
  target_include_directories(zorv_googletest SYSTEM PUBLIC "${ZORV_GOOGLETEST_DIR}/${part}/include"
                                                    PRIVATE "${ZORV_GOOGLETEST_DIR}/${part}")
endforeach()

# Every header compiles on its own: one translation unit per header, holding only its include,
# built with the build's flags. Not part of the default build; the test script builds it.
function(zyl_header_check target)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS LIST_DIRECTORIES false
    "${PROJECT_SOURCE_DIR}/src/*.h" "${PROJECT_SOURCE_DIR}/tests/*.h"
    "${PROJECT_SOURCE_DIR}/tools/*.h" "${PROJECT_SOURCE_DIR}/bench/*.h"
    "${PROJECT_SOURCE_DIR}/resources/*.h")
  set(units)
  foreach(header ${headers})
    file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${header}")
    string(MAKE_C_IDENTIFIER "${name}" unit)
    set(unit "${PROJECT_BINARY_DIR}/header_check/${unit}.cpp")
    file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${header}\"\n")
    list(APPEND units "${unit}")
  endforeach()
  add_library(${target} OBJECT EXCLUDE_FROM_ALL ${units})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE Qt6::Widgets GTest::gtest GTest::gmock PkgConfig::XCB
    PkgConfig::GLIB PkgConfig::ALSA)
endfunction()

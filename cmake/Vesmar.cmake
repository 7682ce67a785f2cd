# Each source folder is one library; its files are picked up by glob so that a new
# class needs no CMake edit.
# Subfolders that are libraries of their own are left out with EXCLUDE <subfolder>...
# A library may span several folders: DIRS <more folders>. Both come after the libraries
# it links, which they would otherwise swallow.
function(vesmar_library target dir)
  cmake_parse_arguments(PARSE_ARGV 2 _v "" "" "EXCLUDE;DIRS")
  set(ARGN ${_v_UNPARSED_ARGUMENTS})
  set(_srcs)
  set(_hdrs)
  foreach(_d ${dir} ${_v_DIRS})
    file(GLOB_RECURSE _s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_d}/*.cpp)
    file(GLOB_RECURSE _h CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_d}/*.h)
    list(APPEND _srcs ${_s})
    list(APPEND _hdrs ${_h})
  endforeach()
  foreach(_x ${_v_EXCLUDE})
    list(FILTER _srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/${_x}/")
    list(FILTER _hdrs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/${_x}/")
  endforeach()
  if(_srcs)
    add_library(${target} STATIC ${_srcs} ${_hdrs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARGN})
  endif()
endfunction()

function(vesmar_executable target dir)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(_srcs)
    add_executable(${target} ${_srcs})
    target_link_libraries(${target} PRIVATE ${ARGN})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
endfunction()

# One GoogleTest binary per test folder, labelled with its top folder's name.
# X11: the binary's tests use a real X server (its own main picks the display), one at a
# time, since they share that server's keyboard focus.
function(vesmar_tests target dir label)
  cmake_parse_arguments(PARSE_ARGV 3 _v "X11" "" "EXCLUDE")
  set(ARGN ${_v_UNPARSED_ARGUMENTS})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(_x ${_v_EXCLUDE})
    list(FILTER _srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${dir}/${_x}/")
  endforeach()
  if(_srcs)
    add_executable(${target} ${_srcs})
    target_link_libraries(${target} PRIVATE vesmar_testsupport ${ARGN})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(_v_X11)
      gtest_discover_tests(${target}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${label} TIMEOUT 300 RESOURCE_LOCK x11_display
                   ENVIRONMENT "TZ=Asia/Shanghai;VESMAR_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
    else()
      gtest_discover_tests(${target}
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS ${label} TIMEOUT 120
                   ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Shanghai;VESMAR_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
    endif()
  endif()
endfunction()

function(vesmar_bench target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE benchmark::benchmark)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Links share/vesmar/<name> in the build tree to the source file or folder <src>, so the
# programs there find it where an install puts it.
function(vesmar_shared_data name src)
  set(_link ${CMAKE_BINARY_DIR}/share/vesmar/${name})
  get_filename_component(_parent ${_link} DIRECTORY)
  file(MAKE_DIRECTORY ${_parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${src} ${_link} SYMBOLIC)
endfunction()

# A feature folder: its own library over the floors (vesmar_ui and all below it). OPENS
# names the features whose entry screens it opens (their libraries are linked); ENTRY the
# headers (class names) other features may include. A feature opens only features declared
# before it, so they never open each other round in a loop; one that must open a screen
# above it does so through the makers in ui/shell/Screens.h, which the app wires.
function(vesmar_feature name)
  cmake_parse_arguments(PARSE_ARGV 1 _f "" "" "ENTRY;OPENS")
  get_property(_declared GLOBAL PROPERTY VESMAR_FEATURES)
  foreach(_o ${_f_OPENS})
    list(FIND _declared ${_o} _isDeclared)
    if(_isDeclared EQUAL -1)
      message(FATAL_ERROR "Feature ${name} opens ${_o}, which is not declared before it")
    endif()
  endforeach()
  list(TRANSFORM _f_OPENS PREPEND vesmar_feature_ OUTPUT_VARIABLE _libs)
  vesmar_library(vesmar_feature_${name} src/${name} vesmar_ui ${_libs})
  vesmar_link_check(${name})
  set_property(GLOBAL APPEND PROPERTY VESMAR_FEATURES ${name})
  set_property(GLOBAL PROPERTY VESMAR_ENTRY_${name} ${_f_ENTRY})
  set_property(GLOBAL PROPERTY VESMAR_OPENS_${name} ${_f_OPENS})
endfunction()

# Static libraries leave missing symbols to the program's link, where every feature is
# present. So each feature is also linked alone, whole, into a program of its own over
# only what it links (the floors and the features it opens, with theirs): a call into a
# feature it does not open is an undefined reference and fails the build.
function(vesmar_link_check name)
  if(NOT TARGET vesmar_link_check_main)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/link-check/main.cpp CONTENT "int main() { return 0; }\n")
    add_library(vesmar_link_check_main OBJECT ${CMAKE_BINARY_DIR}/link-check/main.cpp)
    set_target_properties(vesmar_link_check_main PROPERTIES AUTOMOC OFF)
  endif()
  get_target_property(_type vesmar_feature_${name} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  add_executable(vesmar_link_check_${name} $<TARGET_OBJECTS:vesmar_link_check_main>)
  target_link_libraries(vesmar_link_check_${name} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,vesmar_feature_${name}>")
  # Only the symbols matter: no debug sections are written.
  target_link_options(vesmar_link_check_${name} PRIVATE -Wl,--strip-debug)
  set_target_properties(vesmar_link_check_${name} PROPERTIES AUTOMOC OFF
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link-check)
endfunction()

# Fails the configure step when a feature includes another feature's header that is not
# one of its entry screens, or one of a feature it does not name in OPENS, or when a floor
# includes a feature or the app.
function(vesmar_check_features)
  get_property(_features GLOBAL PROPERTY VESMAR_FEATURES)
  set(_above ${_features} app)
  set(_wrong)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp)
  foreach(_file ${_files})
    file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR}/src ${_file})
    string(REGEX REPLACE "/.*" "" _own ${_rel})
    if(_own STREQUAL "app")
      continue()
    endif()
    list(FIND _features ${_own} _isFeature)
    if(_isFeature GREATER -1)
      get_property(_opens GLOBAL PROPERTY VESMAR_OPENS_${_own})
    endif()
    file(STRINGS ${_file} _includes REGEX "^#include \"[^\"]+/[^\"]+\"")
    foreach(_line ${_includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" _inc "${_line}")
      string(REGEX REPLACE "/.*" "" _top ${_inc})
      if(_top STREQUAL _own)
        continue()
      endif()
      list(FIND _above ${_top} _isAbove)
      if(_isAbove EQUAL -1)
        continue()
      endif()
      if(_isFeature EQUAL -1 OR _top STREQUAL "app")
        list(APPEND _wrong "${_rel} -> ${_inc} (a floor or feature reaching up)")
        continue()
      endif()
      get_property(_entry GLOBAL PROPERTY VESMAR_ENTRY_${_top})
      get_filename_component(_class ${_inc} NAME_WE)
      list(FIND _entry ${_class} _isEntry)
      list(FIND _opens ${_top} _isOpened)
      if(_isEntry EQUAL -1 OR _isOpened EQUAL -1)
        list(APPEND _wrong "${_rel} -> ${_inc} (not an entry screen ${_own} opens)")
      endif()
    endforeach()
  endforeach()
  if(_wrong)
    list(JOIN _wrong "\n  " _text)
    message(FATAL_ERROR "Includes across feature folders:\n  ${_text}")
  endif()
endfunction()

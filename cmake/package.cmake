# The programming interface as a package: `cmake --install` gives include/
# (the public headers of WebBrowser, PageAutomation and WebViewHost and what
# they include), lib/ (static libraries), bin/node.dll and the CMake package
# file, so a user's project writes find_package(Kelo) and links Kelo::browser.
include(CMakePackageConfigHelpers)

set(kelo_public_headers
  engine/node_api.h
  webview/webview_host.h
  webview/bytes.h
  webview/engine_library.h
  webview/engine_start.h
  webview/text_conversions.h
  webview/message_wait.h
  automation/page_automation.h
  automation/page_script_host.h
  automation/answer_reading.h
  automation/locators.h
  automation/script_run.h
  automation/webview_script_host.h
  automation/program_page_automation.h
  automation/com_apartment.h
  facade/web_browser.h
  base/win_handles.h
  base/unique_any.h)
foreach(header ${kelo_public_headers})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION include/${folder})
endforeach()

set(kelo_package_libraries facade automation_webview automation_desktop automation_scripts webview webview_pure base)
foreach(library ${kelo_package_libraries})
  target_include_directories(${library} INTERFACE $<INSTALL_INTERFACE:include>)
endforeach()
install(TARGETS ${kelo_package_libraries} EXPORT KeloTargets ARCHIVE DESTINATION lib)
install(EXPORT KeloTargets NAMESPACE Kelo:: DESTINATION lib/cmake/Kelo)
if(TARGET node)
  install(FILES $<TARGET_FILE:node> DESTINATION bin)
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KeloConfig.cmake.in ${CMAKE_BINARY_DIR}/KeloConfig.cmake
                              INSTALL_DESTINATION lib/cmake/Kelo)
install(FILES ${CMAKE_BINARY_DIR}/KeloConfig.cmake DESTINATION lib/cmake/Kelo)

# The examples are built against the installed package by a test step (the
# package must be whole, so the build comes first), then run by a test.
if(TARGET node)
  add_test(NAME examples_build COMMAND sh ${PROJECT_SOURCE_DIR}/tools/build-examples ${CMAKE_BINARY_DIR}
                                       ${PROJECT_SOURCE_DIR} ${CMAKE_TOOLCHAIN_FILE})
  set_tests_properties(examples_build PROPERTIES FIXTURES_SETUP examples TIMEOUT ${KELO_TEST_TIMEOUT})
  kelo_test(examples_test ${PROJECT_SOURCE_DIR}/examples/tests/examples_test.cpp)
  target_link_libraries(examples_test PRIVATE test_support)
  target_compile_definitions(examples_test PRIVATE KELO_EXAMPLES_DIR="${CMAKE_BINARY_DIR}/examples")
  set_tests_properties(examples_test PROPERTIES FIXTURES_REQUIRED examples)
endif()

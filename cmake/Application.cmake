# The application: tintora_core holds every class of app/ color/ pages/ controls/ so that tests
# link the same code as the executable; the resources are embedded in each executable.
file(GLOB TINTORA_CORE_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/app/*.cpp ${PROJECT_SOURCE_DIR}/color/*.cpp
  ${PROJECT_SOURCE_DIR}/pages/*.cpp ${PROJECT_SOURCE_DIR}/controls/*.cpp)
if(TINTORA_CORE_SOURCES AND TARGET grabhook)
  add_library(tintora_core STATIC ${TINTORA_CORE_SOURCES})
  target_include_directories(tintora_core PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/res)
  target_link_libraries(tintora_core PUBLIC afx grabhook win32)
  target_compile_definitions(tintora_core PRIVATE TINTORA_VERSION="${PROJECT_VERSION}")
  if(TARGET afx_main)
    add_executable(tintora $<TARGET_OBJECTS:afx_main>)
    # The one global application object lives in tintora_core; keep it linked.
    target_link_libraries(tintora PRIVATE -Wl,--whole-archive tintora_core -Wl,--no-whole-archive afx grabhook win32)
    file(GLOB APP_RES_DEPS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/res/*)
    tintora_add_resources(tintora ${PROJECT_SOURCE_DIR}/res/tintora.rc DEPENDS ${APP_RES_DEPS})
  endif()
endif()

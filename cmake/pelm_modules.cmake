# The application's modules: core, the shared views, each feature and the
# application frame are each a static library of their own with their own QML
# module, linked whole into the one application library.
#
# A module sees only its own headers and those of the modules it declares
# (DEPENDS, and what they declare in turn): each module has an include root
# of its own holding only its folder, so an include of an undeclared module's
# header finds no file and the build fails. Its QML files may import only the
# Pelm modules it declares, which the build checks as well.

set(PELM_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# Every file of a folder below src/, without the subfolders given.
function(_pelm_module_files out_cpp out_qml dir)
  file(GLOB_RECURSE cpp CONFIGURE_DEPENDS ${PELM_SOURCE_ROOT}/${dir}/*.cpp ${PELM_SOURCE_ROOT}/${dir}/*.h)
  file(GLOB_RECURSE qml CONFIGURE_DEPENDS ${PELM_SOURCE_ROOT}/${dir}/*.qml)
  foreach(skip ${ARGN})
    list(FILTER cpp EXCLUDE REGEX "^${PELM_SOURCE_ROOT}/${skip}/")
    list(FILTER qml EXCLUDE REGEX "^${PELM_SOURCE_ROOT}/${skip}/")
  endforeach()
  set(${out_cpp} ${cpp} PARENT_SCOPE)
  set(${out_qml} ${qml} PARENT_SCOPE)
endfunction()

# Called from the module's own folder: Qt adds the folder that makes a QML
# module to its include path, which must hold nothing but the module.
#
# pelm_module(<target> URI <uri> DIR <folder below src> [EXCLUDE <folders>]
#             [DEPENDS <modules>] [SOURCES <more files>] [RESOURCES <files>]
#             [IMPORTS <uris that importing this module imports too>])
function(pelm_module target)
  cmake_parse_arguments(M "" "URI;DIR" "EXCLUDE;DEPENDS;SOURCES;RESOURCES;IMPORTS" ${ARGN})
  _pelm_module_files(cpp qml ${M_DIR} ${M_EXCLUDE})
  list(APPEND cpp ${M_SOURCES})

  add_library(${target} STATIC ${cpp})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # Compiled in batches of sources, the compiled views' among them: each
  # batch parses the Qt, coroutine and JSON headers and instantiates their
  # templates once instead of once a file, which makes a cold build several
  # times cheaper. A batch shares one translation unit, so helpers private to
  # a file must not share a name with another file's of the same module.
  # The coroutine frames of one file's functions hold types of another
  # file's anonymous namespace, which GCC warns of outside the main file.
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)

  # The module's include root: a link named after its folder, so that its
  # headers are included by their path below src/ and nothing else is found.
  set(root ${PELM_INCLUDE_ROOT}/${target})
  get_filename_component(parent ${root}/${M_DIR} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${M_DIR})
    file(CREATE_LINK ${PELM_SOURCE_ROOT}/${M_DIR} ${root}/${M_DIR} SYMBOLIC)
  endif()

  # What the module sees: its own root and, through the modules it declares
  # (linked as usage requirements: the application library links each
  # module whole, once), their roots in turn.
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${M_DEPENDS})
  set(closure ${target})
  foreach(dep ${M_DEPENDS})
    get_target_property(dep_closure ${dep} PELM_CLOSURE)
    list(APPEND closure ${dep_closure})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set_target_properties(${target} PROPERTIES PELM_CLOSURE "${closure}" PELM_URI ${M_URI})
  define_property(TARGET PROPERTY PELM_QML_ALLOWED BRIEF_DOCS "QML modules a module may import" FULL_DOCS "-")

  # The generated QML type registrations include each QML_ELEMENT header by
  # its bare file name: the module's own folders only.
  set(header_dirs "")
  foreach(source ${cpp})
    if(source MATCHES "\\.h$")
      get_filename_component(d ${source} DIRECTORY)
      list(APPEND header_dirs ${d})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES header_dirs)
  target_include_directories(${target} PRIVATE ${header_dirs})

  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS_DISABLED)
  target_link_libraries(${target} PUBLIC
    Qt6::Core Qt6::Gui Qt6::Qml Qt6::Quick Qt6::QuickControls2 Qt6::Network Qt6::Svg Qt6::Multimedia
    QCoro6::Core QCoro6::Network QCoro6::Qml
    Qt6Keychain::Qt6Keychain
    nlohmann_json::nlohmann_json)

  # QML files keep only their file name in the module, whatever folder holds them.
  foreach(file ${qml})
    get_filename_component(name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
  endforeach()
  set(dep_uris "")
  foreach(dep ${M_DEPENDS})
    get_target_property(dep_closure ${dep} PELM_CLOSURE)
    foreach(d ${dep_closure})
      get_target_property(uri ${d} PELM_URI)
      list(APPEND dep_uris ${uri})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES dep_uris)
  set_target_properties(${target} PROPERTIES PELM_QML_ALLOWED "${M_URI};${dep_uris}")
  qt_add_qml_module(${target}
    URI ${M_URI}
    VERSION 1.0
    NO_PLUGIN
    RESOURCE_PREFIX /qt/qml
    DEPENDENCIES QtQuick ${dep_uris}
    IMPORTS ${M_IMPORTS}
    QML_FILES ${qml}
    RESOURCES ${M_RESOURCES})

  # The QML side of the rule: a file may import only the Pelm modules its
  # module declares.
  if(qml)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_imports.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DMODULE=${M_URI} "-DALLOWED=${M_URI};${dep_uris}" "-DFILES=${qml}"
              -DSTAMP=${stamp} -P ${PELM_CMAKE_DIR}/check_qml_imports.cmake
      DEPENDS ${qml} ${PELM_CMAKE_DIR}/check_qml_imports.cmake
      COMMENT "Checking the QML imports of ${M_URI}"
      VERBATIM)
    add_custom_target(${target}_imports DEPENDS ${stamp})
    add_dependencies(${target} ${target}_imports)
  endif()

  set_property(GLOBAL APPEND PROPERTY PELM_MODULES ${target})
endfunction()

# lonplug_add_resources(<target> <script>)
#
# Compiles the resource script (relative to the current source folder) into a generated source
# of <target> and links <target> with lp_res, so that its res::LoadRes* calls see these
# resources. The script is recompiled when it, the compiler, or any file it names changes (the
# compiler writes a dependency file). One script per target.
function(lonplug_add_resources target script)
  get_filename_component(script_path "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  set(depfile "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND lp_rescomp "${script_path}" "${output}" --depfile "${depfile}"
    DEPENDS lp_rescomp "${script_path}"
    DEPFILE "${depfile}"
    COMMENT "Compiling resource script ${script} of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  target_link_libraries(${target} PRIVATE lp_res)
endfunction()

# Built-in shaders: HLSL files compiled to SPIR-V by glslangValidator at build time
# and embedded into the program as byte arrays, so a shader that does not compile
# fails the build instead of the user.
#
# Usage: vetrel2_embed_shaders(TARGET media FUNCTION Shader::shaderSetCode SHADERS a.ps.hlsl ... [INCLUDES x.hlsli ...])
# The stage comes from the second suffix (vs, ps, cs), the entry point is "main",
# and the shader's name is the file name before that suffix. The generated source
# defines FUNCTION as `const std::vector<Platform::Gpu::EmbeddedShader>& FUNCTION()`.
# The flags must match Platform::Gpu::ShaderCompiler, which compiles script
# shaders at run time into the same register layout.
find_program(GLSLANG_VALIDATOR glslangValidator REQUIRED)

set(VETREL2_SHADER_FLAGS
  -D -V --hlsl-offsets --hlsl-iomap --auto-map-locations -fhlsl_functionality1
  --hlsl-dx-position-w
  --shift-texture-binding 0 --shift-sampler-binding 200
  --shift-cbuffer-binding 400 --shift-UAV-binding 600
  -e main)

function(vetrel2_embed_shaders)
  cmake_parse_arguments(ARG "" "TARGET;FUNCTION" "SHADERS;INCLUDES" ${ARGN})
  set(_outdir ${CMAKE_CURRENT_BINARY_DIR}/shaders)
  file(MAKE_DIRECTORY ${_outdir})
  set(_spvs)
  set(_names)
  set(_seen)
  foreach(_file IN LISTS ARG_SHADERS)
    get_filename_component(_abs ${_file} ABSOLUTE)
    get_filename_component(_base ${_file} NAME)
    string(REGEX MATCH "^(.+)\\.(vs|ps|cs)\\.hlsl$" _ok ${_base})
    if(NOT _ok)
      message(FATAL_ERROR "shader file name must end in .vs.hlsl, .ps.hlsl or .cs.hlsl: ${_file}")
    endif()
    set(_name ${CMAKE_MATCH_1})
    set(_kind ${CMAKE_MATCH_2})
    # Shaders are loaded by name alone, so two files of one name in different folders
    # would make one of them unreachable.
    if("${_name}.${_kind}" IN_LIST _seen)
      message(FATAL_ERROR "two shaders are named ${_base}: ${_file}")
    endif()
    list(APPEND _seen "${_name}.${_kind}")
    if(_kind STREQUAL "vs")
      set(_stage vert)
    elseif(_kind STREQUAL "ps")
      set(_stage frag)
    else()
      set(_stage comp)
    endif()
    set(_spv ${_outdir}/${_name}.${_kind}.spv)
    add_custom_command(
      OUTPUT ${_spv}
      COMMAND ${CMAKE_COMMAND} -DVALIDATOR=${GLSLANG_VALIDATOR} -DSTAGE=${_stage} -DINPUT=${_abs}
              -DOUTPUT=${_spv} "-DFLAGS=${VETREL2_SHADER_FLAGS}"
              -P ${CMAKE_SOURCE_DIR}/cmake/Vetrel2CompileShader.cmake
      DEPENDS ${_abs} ${ARG_INCLUDES} ${CMAKE_SOURCE_DIR}/cmake/Vetrel2CompileShader.cmake
      COMMENT "Compiling shader ${_base}"
      VERBATIM)
    list(APPEND _spvs ${_spv})
    list(APPEND _names "${_name}|${_kind}|${_spv}")
  endforeach()
  string(MAKE_C_IDENTIFIER ${ARG_FUNCTION} _ident)
  set(_cpp ${_outdir}/${_ident}.cpp)
  add_custom_command(
    OUTPUT ${_cpp}
    COMMAND ${CMAKE_COMMAND} "-DENTRIES=${_names}" -DFUNCTION=${ARG_FUNCTION} -DOUTPUT=${_cpp}
            -P ${CMAKE_SOURCE_DIR}/cmake/Vetrel2EmbedShaders.cmake
    DEPENDS ${_spvs} ${CMAKE_SOURCE_DIR}/cmake/Vetrel2EmbedShaders.cmake
    COMMENT "Embedding shaders into ${ARG_FUNCTION}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${_cpp})
endfunction()

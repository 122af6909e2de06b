# Debian packages, wrapped as dep:: targets so the rest of the build names them one way.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(LUA51 REQUIRED IMPORTED_TARGET lua5.1)
# The static archive where there is one: scripts call into the interpreter's C API many times per
# frame, and calls into a shared library each pass through a stub.
option(LARKSPUR_STATIC_LUA "Link the Lua interpreter's static archive when there is one" ON)
find_library(LUA51_STATIC_ARCHIVE NAMES liblua5.1.a HINTS ${LUA51_LIBRARY_DIRS})
if(LARKSPUR_STATIC_LUA AND LUA51_STATIC_ARCHIVE)
  add_library(larkspur_lua_static INTERFACE)
  target_include_directories(larkspur_lua_static SYSTEM INTERFACE ${LUA51_INCLUDE_DIRS})
  target_link_libraries(larkspur_lua_static INTERFACE ${LUA51_STATIC_ARCHIVE} m ${CMAKE_DL_LIBS})
  add_library(dep::lua ALIAS larkspur_lua_static)
else()
  add_library(dep::lua ALIAS PkgConfig::LUA51)
endif()

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
add_library(dep::sdl2 ALIAS PkgConfig::SDL2)
# Optional: Xlib tells the game window whether a window manager runs (SDL does not say).
pkg_check_modules(X11 IMPORTED_TARGET x11)

# OpenGL 1.x and GLU from Mesa, extensions through GLEW: the OpenGL renderer's platform.
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
add_library(dep::gl ALIAS PkgConfig::GL)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
add_library(dep::glew ALIAS PkgConfig::GLEW)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)
add_library(dep::glu ALIAS PkgConfig::GLU)

pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
add_library(dep::vorbisfile ALIAS PkgConfig::VORBISFILE)

# Theora video with Vorbis sound.
pkg_check_modules(THEORA REQUIRED IMPORTED_TARGET theoradec theoraenc ogg vorbis vorbisenc)
add_library(dep::theora ALIAS PkgConfig::THEORA)

# FreeType is for the font baker only; the engine reads its own baked fonts.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
add_library(dep::freetype ALIAS PkgConfig::FREETYPE)

pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
add_library(dep::minizip ALIAS PkgConfig::MINIZIP)

# Raw LZMA1 for the patch installer's payloads.
pkg_check_modules(LZMA REQUIRED IMPORTED_TARGET liblzma)
add_library(dep::lzma ALIAS PkgConfig::LZMA)

pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
add_library(dep::zlib ALIAS PkgConfig::ZLIB)

pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
add_library(dep::png ALIAS PkgConfig::PNG)

pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
add_library(dep::jpeg ALIAS PkgConfig::JPEG)

# JPEG 2000 textures inside particle files.
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET libopenjp2)
add_library(dep::openjpeg ALIAS PkgConfig::OPENJPEG)

# Debian's TinyXML ships no pkg-config file; it is built with STL strings.
find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY tinyxml REQUIRED)
add_library(dep_tinyxml INTERFACE)
target_include_directories(dep_tinyxml INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(dep_tinyxml INTERFACE ${TINYXML_LIBRARY})
target_compile_definitions(dep_tinyxml INTERFACE TIXML_USE_STL)
add_library(dep::tinyxml ALIAS dep_tinyxml)

if(LARKSPUR_TESTS)
  find_package(GTest REQUIRED)
endif()
if(LARKSPUR_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The WebAssembly build (`make web`, configured through emcmake): the libraries the desktop build
# finds installed are made here for the toolchain instead, under the names the layers link to.
#   Bullet, SQLite  compiled from Debian's source packages, fetched by scripts/setup-web.sh
#   fmt, nlohmann_json, glm, stb  Debian's headers, used header-only
set(KC_WEB_DEPS "${PROJECT_BINARY_DIR}/deps" CACHE PATH "Bullet and SQLite sources from scripts/setup-web.sh")
if(NOT EXISTS "${KC_WEB_DEPS}/bullet/src/btBulletDynamicsCommon.h" OR NOT EXISTS "${KC_WEB_DEPS}/sqlite/sqlite3.c")
  message(FATAL_ERROR "No Bullet and SQLite sources in ${KC_WEB_DEPS}: run scripts/setup-web.sh ${KC_WEB_DEPS}")
endif()

# What the toolchain lacks: its libc++ 13 has no <coroutine>; cmake/web/include bridges it.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# A nested routine hands control straight to its parent when it ends (symmetric transfer), which
# clang 14 compiles as a guaranteed tail call: WebAssembly's tail calls must be on. Every current
# browser has them (Chrome 112 and Firefox 121 on, recent Safari).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# Compiled for speed, linked for size (-Os through wasm-opt, in app/CMakeLists.txt): compiled
# at -Os the page's own work with twenty balls in flight took 1.6-2.3 ms a frame, at -O2 0.75 ms,
# for 127 KiB more on the wire.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
# Content errors are reported through exceptions the loader catches, as on the desktop.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Debian's header-only libraries, each folder linked on its own: /usr/include as a whole would
# put the desktop's C library in front of the toolchain's.
set(kc_web_include ${PROJECT_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${kc_web_include})
foreach(dir nlohmann fmt glm)
  if(NOT EXISTS ${kc_web_include}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${kc_web_include}/${dir} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${kc_web_include})

add_library(fmt::fmt INTERFACE IMPORTED)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)

# Bullet: its three single-file forms, single precision as Debian's desktop libraries are.
set(kc_bullet_src ${KC_WEB_DEPS}/bullet/src)
add_library(kc_bullet STATIC ${kc_bullet_src}/btLinearMathAll.cpp ${kc_bullet_src}/btBulletCollisionAll.cpp
                             ${kc_bullet_src}/btBulletDynamicsAll.cpp)
target_include_directories(kc_bullet SYSTEM PUBLIC ${kc_bullet_src})
target_compile_options(kc_bullet PRIVATE -w)
set(BULLET_INCLUDE_DIRS ${kc_bullet_src})
set(BULLET_LIBRARIES kc_bullet)

# SQLite: one thread, no loadable extensions. The page is the file's only user, so it keeps the
# lock (exclusive locking mode): WAL then needs no shared-memory index, which the browser's
# file system cannot map.
add_library(kc_sqlite STATIC ${KC_WEB_DEPS}/sqlite/sqlite3.c)
target_include_directories(kc_sqlite SYSTEM PUBLIC ${KC_WEB_DEPS}/sqlite)
target_compile_definitions(kc_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                                             SQLITE_DEFAULT_LOCKING_MODE=1)
target_compile_options(kc_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS kc_sqlite)

set(KC_WINDOW OFF CACHE BOOL "" FORCE)

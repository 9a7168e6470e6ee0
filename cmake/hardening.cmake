# SPDX-License-Identifier: MIT
# Hardening for every build, where the compiler and the linker take it: a
# stack protector, position-independent executables (so addresses are
# random), the relocation tables read-only and every symbol bound at start
# (full RELRO, BIND_NOW), and checked string and memory calls
# (_FORTIFY_SOURCE) in optimised builds. A distribution's own flags (Debian's
# dpkg-buildflags) may already hold some of them: repeating a flag changes
# nothing, and _FORTIFY_SOURCE is left to them when they set it.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

check_cxx_compiler_flag(-fstack-protector-strong RADIXMILL_HAS_STACK_PROTECTOR)
if(RADIXMILL_HAS_STACK_PROTECTOR)
    add_compile_options(-fstack-protector-strong)
endif()

# Libraries are built as position-independent code and executables linked
# as PIE (Qt asks code that uses it for -fPIC, which a PIE takes as well).
check_pie_supported(OUTPUT_VARIABLE RADIXMILL_PIE_PROBLEM LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
else()
    message(STATUS "Executables are not linked as PIE: ${RADIXMILL_PIE_PROBLEM}")
endif()

check_linker_flag(CXX "LINKER:-z,relro,-z,now" RADIXMILL_HAS_BIND_NOW)
if(RADIXMILL_HAS_BIND_NOW)
    add_link_options("LINKER:-z,relro,-z,now")
endif()

# The checks need the optimiser (glibc warns without it), and the sanitizers
# put their own in the same calls.
set(CMAKE_REQUIRED_FLAGS -O2)
check_cxx_source_compiles([[
#ifdef _FORTIFY_SOURCE
#error set by the compiler or the flags already
#endif
int main() { return 0; }
]] RADIXMILL_FORTIFY_UNSET)
unset(CMAKE_REQUIRED_FLAGS)
if(RADIXMILL_FORTIFY_UNSET AND NOT RADIXMILL_SANITIZE AND NOT RADIXMILL_FUZZ)
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()

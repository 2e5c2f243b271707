# Cross build for real-mode DOS on a 386 or later with Debian's g++ and
# binutils (g++-multilib): 16-bit code with 32-bit operands, freestanding,
# linked by ld into an MZ executable by the linker script of the DOS host's
# runtime. Nothing of the build machine's libraries is linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(TIERCOPY_DOS ON)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_LINKER ld)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(tiercopy_dos_crt ${CMAKE_CURRENT_LIST_DIR}/../src/platform/dos/crt)
# Without -march=i386 the code uses instructions that hang in DOSBox. The
# library's configuration is wrapped so that its templates are instantiated
# here (include/bits/c++config.h). Arguments go in registers (-mregparm=3):
# every function of a program, the runtime's among them, is built so, and
# the code is 7% smaller. The whole program is optimised at its link
# (-flto, as one partition), with no frame pointer and the stack aligned to
# 4 bytes: some 13% less code, and fewer instructions a run.
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -mregparm=3 -ffreestanding -fno-exceptions -fno-rtti -fno-pic \
-fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-stack-protector -fno-use-cxa-atexit \
-fomit-frame-pointer -mpreferred-stack-boundary=2 -flto -flto-partition=one \
-ffunction-sections -fdata-sections -isystem ${tiercopy_dos_crt}/include")
find_program(TIERCOPY_DOS_OBJCOPY objcopy REQUIRED)
# Libraries of objects for the link-time optimisation are made with gcc-ar.
set(CMAKE_CXX_ARCHIVE_CREATE "gcc-ar qc <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "gcc-ar q <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "gcc-ranlib <TARGET>")
# The compiler links (so that the optimisation at the link runs) with nothing
# of its own: ld writes an ELF file with the executable's layout, kept beside
# it as NAME.elf for its symbols; objcopy takes the bytes. (ld's own binary
# output resolves references to an inline variable kept in another object to 0.)
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> -nostdlib -nostartfiles -static -Wl,--build-id=none -Wl,-m,elf_i386 -T ${tiercopy_dos_crt}/dos_exe.ld -Wl,--no-check-sections -Wl,--gc-sections <LINK_FLAGS> -o <TARGET>.elf <OBJECTS> <LINK_LIBRARIES>"
  "${TIERCOPY_DOS_OBJCOPY} -O binary <TARGET>.elf <TARGET>")

#pragma once

namespace veska::LazyLibrary {

/// The shared library `soname`, opened the first time a caller needs it rather than when the process
/// starts, so a process that never plays a sound never maps the sound libraries (nor what they pull
/// in: JACK, ALSA, codecs, voice data). Never closed again: libraries that start threads of their own
/// cannot be unloaded safely. Null when it is not installed. Safe from any thread.
void* open(const char* soname);

/// The address of `name` in `library`, or null.
void* symbol(void* library, const char* name);

} // namespace veska::LazyLibrary

/// A member of a table of a library's functions, typed exactly as the library's header declares it.
#define ORLENBY_LAZY_MEMBER(name) decltype(&::name) name = nullptr;
/// Fills the member `name` of `table` from `library`; `ok` turns false when the library lacks it.
#define ORLENBY_LAZY_RESOLVE(name)                                                                           \
    table.name = reinterpret_cast<decltype(table.name)>(::veska::LazyLibrary::symbol(library, #name));       \
    ok = ok && table.name != nullptr;

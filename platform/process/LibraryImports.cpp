/*
 * Makes libraries that are already loaded call replacement functions instead of the ones they
 * import, by overwriting the pointers the dynamic linker filled in. redirect hands one Search
 * record to searchLibrary, which dl_iterate_phdr calls for the loaded objects and which gathers
 * slots and read-only ranges without writing. Only then does redirect make the pages writable,
 * store the new pointers and protect the RELRO pages again. It returns the number of slots
 * written, or -1 when it wrote none because something stood in the way. On platforms other than
 * 64-bit x86 or ARM Linux it just returns -1.
 */
#include "platform/process/LibraryImports.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#define QV_LIBRARY_IMPORTS 1
#endif

namespace platform {

#ifdef QV_LIBRARY_IMPORTS
namespace {

#if defined(__x86_64__)
// The two relocation types that fill a slot with a symbol's plain address: one for calls through
// the procedure linkage table, one for addresses read from the global offset table.
constexpr unsigned kJumpSlot = R_X86_64_JUMP_SLOT;
constexpr unsigned kGlobalData = R_X86_64_GLOB_DAT;
#else
constexpr unsigned kJumpSlot = R_AARCH64_JUMP_SLOT;
constexpr unsigned kGlobalData = R_AARCH64_GLOB_DAT;
#endif

// One import to overwrite: where the library keeps its pointer, and what to store there.
struct Slot {
    void** at;
    void* function;
};

// The pages made read-only once the dynamic linker filled them (the library's RELRO), which are made so
// again once written.
struct ReadOnly {
    // Page-aligned and half-open: the page at `to` is no longer part of the range.
    std::uintptr_t from = 0, to = 0;
};

// The input and results of one walk, passed through the callback's void pointer. The initializer
// lists only refer to the caller's arrays, so this record must not outlive the call to redirect.
struct Search {
    std::initializer_list<const char*> libraries;
    std::initializer_list<LibraryImports::Replacement> replacements;
    std::vector<Slot> slots;
    std::vector<ReadOnly> readOnly;
    std::uintptr_t page = 0;
    // Set when a matching library uses relocations without addends, which have another entry size;
    // redirect then gives up before it writes.
    bool unknown = false;
};

// Compares prefixes of the file name without its folder, so "libfoo" matches
// "/usr/lib/libfoo.so.1". An object without a name, as the main program usually is, matches
// nothing.
bool named(const char* path, std::initializer_list<const char*> libraries) {
    if (!path || !*path) return false;
    const char* slash = std::strrchr(path, '/');
    const char* file = slash ? slash + 1 : path;
    return std::any_of(libraries.begin(), libraries.end(), [file](const char* prefix) {
        return std::strncmp(file, prefix, std::strlen(prefix)) == 0;
    });
}

// Returns 0 on every path, since any other value would end the walk before the remaining libraries
// were seen.
int searchLibrary(dl_phdr_info* info, std::size_t, void* data) {
    auto& search = *static_cast<Search*>(data);
    if (!named(info->dlpi_name, search.libraries)) return 0;
    const ElfW(Addr) base = info->dlpi_addr;
    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_DYNAMIC) dynamic = reinterpret_cast<const ElfW(Dyn)*>(base + header.p_vaddr);
        if (header.p_type == PT_GNU_RELRO) {
            // As the dynamic linker protects it: whole pages, from the one it begins in to the one it ends
            // in.
            const std::uintptr_t from = (base + header.p_vaddr) & ~(search.page - 1);
            // Rounded down as well, so a last page that is only partly covered stays out: with
            // 4096-byte pages, 0x1e10 to 0x3200 becomes 0x1000 to 0x3000.
            const std::uintptr_t to = (base + header.p_vaddr + header.p_memsz) & ~(search.page - 1);
            search.readOnly.push_back({from, to});
        }
    }
    if (!dynamic) return 0;
    // The dynamic linker has made these addresses absolute in the loaded table; an offset is taken from
    // the library's base where it has not.
    auto absolute = [base](ElfW(Addr) address) { return address < base ? address + base : address; };
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    // Index 0 is the table for calls, index 1 the general one; sizes are in bytes. The entries
    // come in no fixed order, so everything is collected before any table is read.
    const ElfW(Rela) * tables[2] = {nullptr, nullptr};
    std::size_t sizes[2] = {0, 0};
    for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry) {
        switch (entry->d_tag) {
        case DT_SYMTAB:
            symbols = reinterpret_cast<const ElfW(Sym)*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_STRTAB:
            names = reinterpret_cast<const char*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_JMPREL:
            tables[0] = reinterpret_cast<const ElfW(Rela)*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_PLTRELSZ:
            sizes[0] = entry->d_un.d_val;
            break;
        case DT_PLTREL:
            if (entry->d_un.d_val != DT_RELA) search.unknown = true;
            break;
        case DT_RELA:
            tables[1] = reinterpret_cast<const ElfW(Rela)*>(absolute(entry->d_un.d_ptr));
            break;
        case DT_RELASZ:
            sizes[1] = entry->d_un.d_val;
            break;
        case DT_REL:
            search.unknown = true;
            break;
        default:
            break;
        }
    }
    if (!symbols || !names) return 0;
    for (int t = 0; t < 2; ++t) {
        for (std::size_t i = 0; tables[t] && i < sizes[t] / sizeof(ElfW(Rela)); ++i) {
            const ElfW(Rela)& relocation = tables[t][i];
            const auto type = static_cast<unsigned>(ELF64_R_TYPE(relocation.r_info));
            const ElfW(Sym)& symbol = symbols[ELF64_R_SYM(relocation.r_info)];
            if (type != kJumpSlot && type != kGlobalData) continue;
            // Only what the library takes from elsewhere: a function of its own that it calls through a
            // slot stays its own.
            if (symbol.st_shndx != SHN_UNDEF) continue;
            // One function may have a slot in both tables, and each one found is recorded.
            const char* name = names + symbol.st_name;
            for (const LibraryImports::Replacement& replacement : search.replacements)
                if (std::strcmp(name, replacement.name) == 0)
                    search.slots.push_back(
                        {reinterpret_cast<void**>(base + relocation.r_offset), replacement.function});
        }
    }
    return 0;
}

} // namespace

int LibraryImports::redirect(std::initializer_list<const char*> libraries,
                             std::initializer_list<Replacement> replacements) {
    Search search{libraries, replacements, {}, {}, static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)),
                  false};
    // The masks need a power of two. A failed sysconf gives -1, which becomes a value with all
    // bits set and is turned away here too.
    if (search.page == 0 || (search.page & (search.page - 1)) != 0) return -1;
    dl_iterate_phdr(&searchLibrary, &search);
    if (search.unknown) return -1;
    std::vector<std::uintptr_t> pages;
    for (const Slot& slot : search.slots)
        pages.push_back(reinterpret_cast<std::uintptr_t>(slot.at) & ~(search.page - 1));
    std::sort(pages.begin(), pages.end());
    // Slots at 0x5008 and 0x5010 share page 0x5000, which then needs to be changed only once.
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    auto readOnly = [&](std::uintptr_t page) {
        return std::any_of(search.readOnly.begin(), search.readOnly.end(),
                           [page](const ReadOnly& range) { return page >= range.from && page < range.to; });
    };
    auto protect = [&](std::uintptr_t page, int how) {
        return ::mprotect(reinterpret_cast<void*>(page), search.page, how) == 0;
    };
    // Every page is made writable before the first pointer is stored, so a refusal here leaves all
    // slots as they were.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (protect(pages[i], PROT_READ | PROT_WRITE)) continue;
        // Only the pages already opened are put back, and of those only the RELRO ones; the others
        // are ordinary writable data.
        for (std::size_t j = 0; j < i; ++j)
            if (readOnly(pages[j])) protect(pages[j], PROT_READ);
        return -1;
    }
    for (const Slot& slot : search.slots)
        *slot.at = slot.function;
    for (std::uintptr_t page : pages)
        if (readOnly(page)) protect(page, PROT_READ);
    // 0 means that no import matched, which differs from the -1 of a failure.
    return static_cast<int>(search.slots.size());
}

#else

int LibraryImports::redirect(std::initializer_list<const char*>, std::initializer_list<Replacement>) {
    return -1;
}

#endif

} // namespace platform

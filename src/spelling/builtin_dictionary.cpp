/*
 * Embeds the two dictionary files in the executable at assembly time and exposes each as a view
 * between its begin and end labels, with no copying or loading at run time.
 */
#include "spelling/builtin_dictionary.h"

// LQ_EN_US_AFF and LQ_EN_US_DIC name the two files of the npm package
// dictionary-en; the build defines them (src/spelling/deps.cmake).
#if !defined(LQ_EN_US_AFF) || !defined(LQ_EN_US_DIC)
#error "the build must define LQ_EN_US_AFF and LQ_EN_US_DIC"
#endif

#define LQ_EMBED(sym, file)            \
  ".global " #sym "_begin\n"           \
  ".global " #sym "_end\n"             \
  ".balign 16\n" #sym "_begin:\n"      \
  ".incbin \"" file "\"\n" #sym "_end:\n"

// The section is allocated but not writable. The closing .previous returns to the section in use
// before, or what follows would be assembled into the dictionary's.
__asm__(".section .rodata.lq_dictionary,\"a\",@progbits\n"  //
        LQ_EMBED(lq_en_us_aff, LQ_EN_US_AFF)               //
        LQ_EMBED(lq_en_us_dic, LQ_EN_US_DIC)               //
        ".previous\n");

extern "C" {
// C linkage keeps the names equal to the assembler labels, and the array type makes each name the
// address itself.
extern const char lq_en_us_aff_begin[];
extern const char lq_en_us_aff_end[];
extern const char lq_en_us_dic_begin[];
extern const char lq_en_us_dic_end[];
}

namespace lq::spelling {

std::string_view builtin_affix_text() {
  // The length comes from the labels; no null byte is added, so the text must not be used as a C
  // string.
  return {lq_en_us_aff_begin, static_cast<size_t>(lq_en_us_aff_end - lq_en_us_aff_begin)};
}

std::string_view builtin_word_list_text() {
  return {lq_en_us_dic_begin, static_cast<size_t>(lq_en_us_dic_end - lq_en_us_dic_begin)};
}

}  // namespace lq::spelling

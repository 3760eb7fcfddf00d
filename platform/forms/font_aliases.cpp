// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/font_aliases.h"

#include <algorithm>

#ifdef FP_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

#ifdef FP_FONTCONFIG
// The families fontconfig's configuration lists for a requested family, in order.
std::vector<std::string> SubstitutedFamilies(const std::string& family) {
    std::vector<std::string> families;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return families;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i)
            families.emplace_back(reinterpret_cast<const char*>(name));
    }
    FcPatternDestroy(pattern);
    return families;
}

// The first family that fontconfig lists for each generic name (other than the name).
std::vector<std::string> GenericHeads() {
    std::vector<std::string> heads;
    for (const std::string generic : {"sans-serif", "serif", "monospace"}) {
        for (const std::string& family : SubstitutedFamilies(generic)) {
            if (family == generic) continue;
            heads.push_back(family);
            break;
        }
    }
    return heads;
}
#endif

}  // namespace

std::vector<std::string> AliasesBeforeGenericFallbacks(const std::string& family,
                                                       const std::vector<std::string>& substituted,
                                                       const std::vector<std::string>& genericHeads) {
    std::vector<std::string> aliases;
    for (const std::string& candidate : substituted) {
        if (Contains(genericHeads, candidate)) break;
        if (candidate != family && !Contains(aliases, candidate)) aliases.push_back(candidate);
    }
    return aliases;
}

std::vector<std::string> MetricAliases(const std::string& family) {
#ifdef FP_FONTCONFIG
    return AliasesBeforeGenericFallbacks(family, SubstitutedFamilies(family), GenericHeads());
#else
    (void)family;
    return {};
#endif
}

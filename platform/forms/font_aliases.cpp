// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/font_aliases.h"

#include <algorithm>

#ifdef FP_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// Asks fontconfig two questions: which families its configuration puts in place of a given one,
// and which sans-serif faces are narrower than normal. For the first, the substituted list is cut
// where a generic fallback begins; for the second, a sorted font set is filtered by width,
// spacing, weight and slant. Names are copied into strings before the fontconfig objects that own
// them are destroyed. Without FP_FONTCONFIG both answers are empty.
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
    // A failed substitution leaves the list empty, and the pattern is still destroyed below.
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
            // The generic name itself comes back in its own list; taken as a head, it would hide
            // the real first family.
            if (family == generic) continue;
            heads.push_back(family);
            break;
        }
    }
    return heads;
}

// The family names of a font, most specific first: fontconfig lists a face's own
// family first and the family of the subfamily it belongs to after it.
std::vector<std::string> FamilyNames(FcPattern* font) {
    std::vector<std::string> names;
    FcChar8* name = nullptr;
    // Inserting at the front reverses fontconfig's order, so the last name listed comes out first.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        names.emplace(names.begin(), reinterpret_cast<const char*>(name));
    return names;
}

bool IsCondensedText(FcPattern* font) {
    int width = FC_WIDTH_NORMAL;
    int spacing = FC_PROPORTIONAL;
    // A property the font lacks leaves its variable untouched, so a face without a width counts as
    // normal and is rejected.
    FcPatternGetInteger(font, FC_WIDTH, 0, &width);
    FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
    return width < FC_WIDTH_NORMAL && spacing == FC_PROPORTIONAL;
}
#endif

}  // namespace

std::vector<std::string> AliasesBeforeGenericFallbacks(const std::string& family,
                                                       const std::vector<std::string>& substituted,
                                                       const std::vector<std::string>& genericHeads) {
    std::vector<std::string> aliases;
    for (const std::string& candidate : substituted) {
        // Tested before the comparison with the family: a requested family that is itself a head
        // and listed first gives no aliases. With heads {C}, the list A, B, B, C, D for A gives
        // just B.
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

std::vector<CondensedFace> CondensedSansFaces() {
    std::vector<CondensedFace> faces;
#ifdef FP_FONTCONFIG
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:weight=regular:slant=roman"));
    if (pattern == nullptr) return faces;
    // The width only influences the order of the sort; other widths still come back, hence the
    // checks in the loop.
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_CONDENSED);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps faces that add no new characters to those before them; trimming could drop a
    // condensed face.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted != nullptr && i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &slant);
        if (!IsCondensedText(font) || weight != FC_WEIGHT_REGULAR || slant != FC_SLANT_ROMAN) continue;
        int width = FC_WIDTH_NORMAL;
        FcPatternGetInteger(font, FC_WIDTH, 0, &width);
        for (const std::string& family : FamilyNames(font)) {
            // Name and width together identify an entry, so one family can appear at both 75 and
            // 87.
            const bool known = std::any_of(faces.begin(), faces.end(), [&](const CondensedFace& f) {
                return f.family == family && f.width == width;
            });
            if (!known) faces.push_back({family, width});
        }
    }
    if (sorted != nullptr) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
#endif
    return faces;
}

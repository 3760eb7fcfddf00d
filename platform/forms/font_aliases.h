// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The faces that stand in for a missing one with the same metrics, as fontconfig's
// configuration names them (its metric aliases: Liberation Sans Narrow, Arial Narrow,
// Nimbus Sans Narrow, ...).
#include <string>
#include <vector>

// The metric-compatible families fontconfig offers for the family, best first; empty
// where fontconfig names none or the build has no fontconfig.
std::vector<std::string> MetricAliases(const std::string& family);

// The pure rule behind MetricAliases. fontconfig lists, for a family, the family itself,
// then its metric aliases, then the generic fallbacks of its style (sans-serif, serif,
// monospace), which begin with the first family listed for that generic name. The
// aliases are the families between: after the family itself, before the first that
// heads a generic list, each once and without the family itself.
std::vector<std::string> AliasesBeforeGenericFallbacks(const std::string& family,
                                                       const std::vector<std::string>& substituted,
                                                       const std::vector<std::string>& genericHeads);

// A face narrower than the normal width, as fontconfig describes it.
struct CondensedFace {
    std::string family;
    int width;  // fontconfig's width: 100 normal, 87 semi-condensed, 75 condensed, ...
};

// The installed sans-serif faces narrower than normal (DejaVu Sans Condensed, for
// instance), in fontconfig's order of preference for "sans-serif"; monospaced faces
// left out. Each face comes once under each of its family names, the most specific
// first ("DejaVu Sans Condensed" before "DejaVu Sans"). Empty without fontconfig.
std::vector<CondensedFace> CondensedSansFaces();

#pragma once
// Font faces by name: an installed family is used as it is, a face that is not
// installed maps to a metric-compatible one (Arial -> Liberation Sans, ...)
// through fontconfig's aliases, and anything else to DejaVu Sans.

#include <QFont>
#include <QString>
#include <QStringList>

namespace gfx {

// The installed family that stands for `face`.
QString ResolveFontFamily(const QString& face);

// A font of the resolved family at `pixelSize` pixels, set up for outline
// rendering (unhinted, so glyph outlines scale linearly).
QFont ResolveFont(const QString& face, int pixelSize, bool bold, bool italic);
// The same for a family ResolveFontFamily already gave.
QFont FontOfFamily(const QString& family, int pixelSize, bool bold, bool italic);

// The families as a user knows them. Qt names a family that several
// foundries give "Family [foundry]", once per foundry; each family is listed
// once by its plain name, which resolves to one of them. Sorted without
// regard to case.
QStringList PlainFontFamilies(const QStringList& families);

// Every installed family by its plain name, sorted; what font lists offer.
QStringList InstalledFontFamilies();

}  // namespace gfx

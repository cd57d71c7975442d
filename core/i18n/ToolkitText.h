#pragma once

#include <QString>

namespace brontel::i18n::toolkit {

// The network layer words its failures ("Connection refused", "Host %1 not
// found") in the language the interface had when it failed. Kept as they
// came, they would stay Chinese after a switch to English and the other way
// round. reworded() finds the text among the network layer's own texts, in
// English or in Qt's Chinese translation, and words it again in the
// interface's language now, with the same arguments; texts joined with ": "
// are reworded part by part. A text it does not know comes back as it is.
//     reworded("主机 example.invalid 没有找到")  ->  "Host example.invalid not found"  (in English)
QString reworded(const QString& text);

} // namespace brontel::i18n::toolkit

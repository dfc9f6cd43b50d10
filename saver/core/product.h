// The product's own texts: name, version, copyright line and every address
// the windows show or link to. The Help menu, the template files, the About,
// Credits and System Diagnostics windows all take them from here.
#ifndef NERX_CORE_PRODUCT_H
#define NERX_CORE_PRODUCT_H

namespace nerx::product {

inline constexpr const char* kName = "Nerx Veltrane";
inline constexpr const char* kMaker = "Nerx";
inline constexpr int kMajor = 3;
inline constexpr int kMinor = 2;
inline constexpr int kRevision = 1000;
inline constexpr const char* kVersion = "3.2.1000";     // major.minor.revision
inline constexpr const char* kCopyright = "\xC2\xA9 2026 Nerx";  // "©", the year, the owner
inline constexpr const char* kOwner = "Nerx";

// Addresses (the team's own, under example.org).
inline constexpr const char* kFeedbackMail = "feedback@example.org";
inline constexpr const char* kMakerMail = "info@example.org";
inline constexpr const char* kDiagnosticsMail = "diagnostics@example.org";
inline constexpr const char* kHomePage = "www.example.org/nerx";          // shown without a scheme
inline constexpr const char* kFaqPage = "www.example.org/nerx/faq";       // shown without a scheme
inline constexpr const char* kWebScheme = "https://";                     // what a web link adds

// The short version the windows show ("Version 3.2").
inline constexpr const char* kShortVersion = "3.2";

// Credit lines of the About and Credits windows (the team's own texts).
inline constexpr const char* kEngineerName = "The Nerx Team";
inline constexpr const char* kGraphicsBookTitle = "Curves and Views for Screen Work";
inline constexpr const char* kGraphicsBookAuthors = "R. Example, S. Sample";
inline constexpr const char* kPhysicsBookTitle = "Bodies Under Gravity";
inline constexpr const char* kPhysicsBookAuthors = "T. Example";
inline constexpr const char* kThankYou = "(Thanks to every tester)";
// The notice whose width sets the Credits window's text frame; never shown.
inline constexpr const char* kCreditsNotice = "Nerx Veltrane 3.2 - Quellwin Screen Savers";

}  // namespace nerx::product

#endif

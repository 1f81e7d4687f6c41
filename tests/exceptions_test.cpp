// The platform's error texts and the full-stop rule of the error display.
#include "platform/basics/exceptions.h"

#include <gtest/gtest.h>

namespace {

// Reads each platform error through a reference to its base class, then checks the function that
// prepares a message for display. A lost override would show up as the base's class name or text.
// The display rule is checked on a table of last characters.
TEST(Exceptions, CarryThePlatformsFrenchTextsAndClassNames) {
  struct TCase {
    const Exception& error;
    const char* className;
    const char* message;
  };
  const EFOpenError open("mademoiselle.bmp");
  const EReadError read;
  const EInvalidGraphic graphic;
  const EOutOfMemory memory;
  // The rows hold references, so the four errors must stay named objects that outlive the table.
  const TCase cases[] = {
      {open, "EFOpenError", "Impossible d'ouvrir le fichier mademoiselle.bmp"},
      {read, "EReadError", "Erreur de lecture du flux"},
      {graphic, "EInvalidGraphic", "Image bitmap incorrecte"},
      {memory, "EOutOfMemory", "M\xC3\xA9moire insuffisante"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.Message(), c.message);
    EXPECT_STREQ(c.error.ClassName(), c.className);
  }
}

TEST(Exceptions, FileNameIsInsertedAsGiven) {
  // The name contains %s and a bare %, so passing it through printf-style formatting would change
  // it.
  EXPECT_EQ(EFOpenError("dossier/%s 100%.bmp").Message(), "Impossible d'ouvrir le fichier dossier/%s 100%.bmp");
}

TEST(ErrorDisplayText, AddsAFullStopOnlyAfterCharactersSortingAfterIt) {
  // The last byte decides: '5' (0x35) sorts after '.' (0x2E), '-' (0x2D) before it. The last byte
  // of the accented letter, 0xA9, sorts after it only when compared as unsigned. An empty message
  // has no last character and stays empty.
  const std::pair<const char*, const char*> cases[] = {
      {"Impossible d'ouvrir le fichier mademoiselle.bmp", "Impossible d'ouvrir le fichier mademoiselle.bmp."},
      {"Image bitmap incorrecte", "Image bitmap incorrecte."},
      {"Fini.", "Fini."},
      {"Vraiment ?", "Vraiment ?."},  // '?' sorts after '.'
      {"Attention !", "Attention !"},  // '!' sorts before '.'
      {"tiret -", "tiret -"},
      {"cinq 5", "cinq 5."},
      {"caf\xC3\xA9", "caf\xC3\xA9."},  // a trailing non-ASCII letter
      {"", ""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorDisplayText(message), shown) << message;
}

}  // namespace

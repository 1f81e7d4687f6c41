// The French texts of the platform's errors.
#include "platform/basics/exceptions.h"

namespace {

// "%s" in the template is replaced by the file name, as given.
std::string FormatFileMessage(const std::string& fileName) {
  const std::string text = "Impossible d'ouvrir le fichier %s";
  const auto at = text.find("%s");
  return text.substr(0, at) + fileName + text.substr(at + 2);
}

}  // namespace

EFOpenError::EFOpenError(const std::string& fileName) : Exception(FormatFileMessage(fileName)) {}
EReadError::EReadError() : Exception("Erreur de lecture du flux") {}
EInvalidGraphic::EInvalidGraphic() : Exception("Image bitmap incorrecte") {}
EOutOfMemory::EOutOfMemory() : Exception("M\xC3\xA9moire insuffisante") {}
EInvalidOp::EInvalidOp() : Exception("Op\xC3\xA9ration en virgule flottante incorrecte") {}

std::string ErrorDisplayText(const std::string& message) {
  // Bytes compare unsigned, so a trailing UTF-8 letter also sorts after ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

// A face opened by the file fontconfig matches, and unsmoothed text through
// FreeType: each glyph hinted, rendered one bit a pixel and kept.
#include "platform/sdl/sdl_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/basics/exceptions.h"
#include "platform/classic/paint.h"

namespace {

// One for the process: faces come and go with their caches, it stays.
FT_Library Library() {
  static const FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// One match a family for the whole run: the button's face and the box's share it.
const std::string& FontFileOf(const std::string& family) {
  static std::map<std::string, std::string> files;
  auto found = files.find(family);
  if (found == files.end()) found = files.emplace(family, MatchFontFile(family)).first;
  return found->second;
}

// FreeType's 26.6 fixed point to whole pixels.
int Ceil(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
int Floor(FT_Pos value) { return static_cast<int>(value >> 6); }
int Round(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// The next character of UTF-8 text at i, moving i past it; U+FFFD for a
// byte that starts no character.
char32_t NextCharacter(const std::string& text, std::size_t& i) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  const int more = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0) return 0xFFFD;
  char32_t character = lead & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    character = (character << 6) | (byte(i++) & 0x3F);
  }
  return character;
}

// A face with fixed sizes only: the one nearest the height asked.
bool SelectNearestSize(FT_Face face, int pixels) {
  if (face->num_fixed_sizes <= 0) return false;
  int best = 0;
  for (int k = 1; k < face->num_fixed_sizes; ++k)
    if (std::abs(face->available_sizes[k].height - pixels) < std::abs(face->available_sizes[best].height - pixels))
      best = k;
  return FT_Select_Size(face, best) == 0;
}

// FreeType's read of count bytes at offset; with none, a seek, 0 when it can be made.
unsigned long ReadAt(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;
  unsigned long done = 0;
  while (done < count) {
    const ssize_t got = pread(static_cast<int>(stream->descriptor.value), buffer + done, count - done,
                              static_cast<off_t>(offset + done));
    if (got <= 0) break;
    done += static_cast<unsigned long>(got);
  }
  return done;
}

}  // namespace

struct TSdlFont::TFileStream {
  FT_StreamRec Stream{};
};

void TSdlFont::TStreamClose::operator()(TFileStream* file) const {
  close(static_cast<int>(file->Stream.descriptor.value));
  delete file;
}

void TSdlFont::TFaceDone::operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }

TSdlFont::TSdlFont(const TFont& font) : style_(font.Style) {
  const std::string& file = FontFileOf(font.Name);
  if (file.empty()) throw Exception("no font for \"" + font.Name + "\": fontconfig knows no font file");
  OpenFace(file);
  if (!face_) throw Exception("no font for \"" + font.Name + "\": FreeType cannot read " + file);
  FT_Face face = face_.get();
  // The point size at 72 dpi is the em height in pixels. A negative height
  // is that character height; a positive one includes the internal leading
  // as well, so taking it as the em is near enough.
  const int pixels = std::abs(font.Height) > 0 ? std::abs(font.Height) : 11;
  const bool sized = FT_IS_SCALABLE(face) ? FT_Set_Pixel_Sizes(face, 0, pixels) == 0 : SelectNearestSize(face, pixels);
  if (!sized) throw Exception("no font for \"" + font.Name + "\": " + file + " has no size " + std::to_string(pixels));
  if (FT_IS_SCALABLE(face)) {
    const FT_Fixed scale = face->size->metrics.y_scale;
    ascent_ = Ceil(FT_MulFix(face->ascender, scale));
    height_ = Ceil(FT_MulFix(face->ascender - face->descender, scale));
    underlineOffset_ = -Floor(FT_MulFix(face->underline_position, scale));
    lineThickness_ = std::max(1, Floor(FT_MulFix(face->underline_thickness, scale)));
  } else {
    ascent_ = Ceil(face->size->metrics.ascender);
    height_ = Ceil(face->size->metrics.ascender - face->size->metrics.descender);
    underlineOffset_ = 1;
  }
  emboldened_ = (style_ & fsBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD);
  slanted_ = (style_ & fsItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
}

TSdlFont::~TSdlFont() = default;

void TSdlFont::OpenFace(const std::string& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0) return;
  file_.reset(new TFileStream);
  file_->Stream.descriptor.value = fd;
  if (!Library() || fstat(fd, &info) != 0) return;
  file_->Stream.size = static_cast<unsigned long>(info.st_size);
  file_->Stream.read = ReadAt;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &file_->Stream;
  FT_Face face = nullptr;
  if (FT_Open_Face(Library(), &args, 0, &face) == 0) face_.reset(face);
}

const TSdlFont::TGlyph& TSdlFont::GlyphOf(char32_t character) const {
  auto found = glyphs_.find(character);
  if (found == glyphs_.end()) found = glyphs_.emplace(character, Render(character)).first;
  return found->second;
}

TSdlFont::TGlyph TSdlFont::Render(char32_t character) const {
  FT_Face face = face_.get();
  TGlyph glyph;
  // Outlines only where a style is drawn by changing them.
  const FT_Int32 load = FT_LOAD_TARGET_NORMAL | (emboldened_ || slanted_ ? FT_LOAD_NO_BITMAP : 0);
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character), load) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  FT_Pos advance = slot->advance.x;
  FT_Pos right = slot->metrics.horiBearingX + slot->metrics.width;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (emboldened_) {
      // Each glyph a whole pixel wider (a twenty-fourth of the em at large
      // sizes), its advance too, as a system's simulated bold does.
      const FT_Pos em = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale);
      const FT_Pos strength = std::max<FT_Pos>(64, (em / 24) & ~63);
      FT_Outline_EmboldenXY(&slot->outline, strength, 0);
      advance += strength;
      right += strength;
    }
    if (slanted_) {
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  glyph.Advance = Round(advance);
  glyph.InkRight = Ceil(right);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  glyph.Width = static_cast<int>(bitmap.width);
  glyph.Rows = static_cast<int>(bitmap.rows);
  glyph.InkRight = std::max(glyph.InkRight, glyph.Left + glyph.Width);  // a slant leans past the outline's box
  glyph.Ink.resize(static_cast<std::size_t>(glyph.Width) * glyph.Rows);
  for (int row = 0; row < glyph.Rows; ++row) {
    const unsigned char* bits = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (int column = 0; column < glyph.Width; ++column)
      glyph.Ink[row * glyph.Width + column] = (bits[column >> 3] >> (7 - (column & 7))) & 1;
  }
  return glyph;
}

std::vector<TSdlFont::TPlaced> TSdlFont::Lay(const std::string& text, int& width) const {
  // Glyphs side by side at their hinted advances, no pair kerned: the
  // spacing the program's captions have always had.
  std::vector<TPlaced> placed;
  int pen = 0;
  width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const TGlyph& glyph = GlyphOf(NextCharacter(text, i));
    placed.push_back({&glyph, pen});
    pen += glyph.Advance;
    width = std::max({width, pen, placed.back().PenX + glyph.InkRight});
  }
  return placed;
}

int TSdlFont::TextWidth(const std::string& text) const {
  int width = 0;
  Lay(text, width);
  return width;
}

void TSdlFont::DrawText(const TSurface& surface, int x, int y, const std::string& text, std::uint32_t rgb,
                        const TRect& clip) const {
  if (text.empty()) return;
  const TRect area = IntersectRect(clip, SurfaceRect(surface));
  const int baseline = y + ascent_;
  int width = 0;
  for (const TPlaced& placed : Lay(text, width)) {
    const TGlyph& glyph = *placed.Glyph;
    const int left = x + placed.PenX + glyph.Left;
    const int top = baseline - glyph.Top;
    const TRect ink = IntersectRect(area, {left, top, left + glyph.Width, top + glyph.Rows});
    for (int row = ink.Top; row < ink.Bottom; ++row) {
      const std::uint8_t* source = glyph.Ink.data() + (row - top) * glyph.Width;
      std::uint32_t* target = surface.Row(row);
      for (int column = ink.Left; column < ink.Right; ++column)
        if (source[column - left]) target[column] = rgb;
    }
  }
  if (style_ & fsUnderline) DrawLine(surface, x, baseline + underlineOffset_, width, lineThickness_, rgb, area);
  // Through the middle of the small letters.
  if (style_ & fsStrikeOut) DrawLine(surface, x, baseline - ascent_ / 3, width, lineThickness_, rgb, area);
}

void TSdlFont::DrawLine(const TSurface& surface, int x, int top, int width, int thickness, std::uint32_t rgb,
                        const TRect& clip) const {
  const TRect line = IntersectRect(clip, {x, top, x + width, top + thickness});
  for (int row = line.Top; row < line.Bottom; ++row) std::fill(surface.Row(row) + line.Left, surface.Row(row) + line.Right, rgb);
}

// TSdlFont: a face found by fontconfig for a font's name, opened with
// FreeType at the font's pixel height in its style, drawing crisp
// (unsmoothed) text; each character's glyph is rendered once and kept.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/basics/rect.h"
#include "platform/forms/font.h"
#include "platform/graphics/surface.h"

struct FT_FaceRec_;
struct FT_StreamRec_;

class TSdlFont {
 public:
  // Raises Exception when no face can be found or opened.
  explicit TSdlFont(const TFont& font);
  ~TSdlFont();
  TSdlFont(const TSdlFont&) = delete;
  TSdlFont& operator=(const TSdlFont&) = delete;

  int TextWidth(const std::string& text) const;
  int LineHeight() const { return height_; }
  // Text (UTF-8) with its line box's top-left at (x, y), clipped to clip.
  void DrawText(const TSurface& surface, int x, int y, const std::string& text, std::uint32_t rgb,
                const TRect& clip) const;

 private:
  // One character's ink: a byte per pixel (non-zero where inked), placed
  // from the pen at (Left, -Top) of the baseline.
  struct TGlyph {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Rows = 0;
    int Advance = 0;
    int InkRight = 0;  // the hinted outline's right edge, from the pen
    std::vector<std::uint8_t> Ink;
  };
  struct TPlaced {
    const TGlyph* Glyph;
    int PenX;
  };
  struct TFaceDone {
    void operator()(FT_FaceRec_* face) const;
  };

  // face_ from file, left null when it cannot be read.
  void OpenFace(const std::string& file);
  const TGlyph& GlyphOf(char32_t character) const;
  TGlyph Render(char32_t character) const;
  // The glyphs of text along the baseline, and the line's width.
  std::vector<TPlaced> Lay(const std::string& text, int& width) const;
  void DrawLine(const TSurface& surface, int x, int top, int width, int thickness, std::uint32_t rgb,
                const TRect& clip) const;

  // Read with pread as FreeType asks, rather than mapped whole: the few
  // tables a face keeps are a small share of the file's pages it touches.
  struct TFileStream;
  struct TStreamClose {
    void operator()(TFileStream* stream) const;
  };

  std::unique_ptr<TFileStream, TStreamClose> file_;  // outlives the face
  std::unique_ptr<FT_FaceRec_, TFaceDone> face_;
  TFontStyles style_;
  bool emboldened_ = false;  // bold drawn by widening a face that is not bold
  bool slanted_ = false;     // italic drawn by slanting a face that is not italic
  int ascent_ = 0;
  int height_ = 0;
  int underlineOffset_ = 0;  // below the baseline
  int lineThickness_ = 1;
  mutable std::map<char32_t, TGlyph> glyphs_;
};

// The file fontconfig picks for a family name (its nearest match, never none
// while any font is installed); empty when fontconfig has nothing at all.
std::string MatchFontFile(const std::string& family);

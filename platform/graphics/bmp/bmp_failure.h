// The reader's distinct outcomes for bytes it cannot decode, raised inside
// the reader and turned into the platform's exceptions at its edge.
#pragma once

enum TBmpFailureKind {
  bfCutShort,     // the bytes end before the data they must hold
  bfMalformed,    // a value that cannot make a bitmap
  bfUnsupported,  // a well-formed kind of BMP we do not decode (JPEG, PNG, Huffman, 64 bits)
  bfTooLarge,     // the picture cannot be allocated
};

struct TBmpFailure {
  TBmpFailureKind Kind;
};

[[noreturn]] inline void Fail(TBmpFailureKind kind) { throw TBmpFailure{kind}; }

// The playback loop: load, show once unscaled, then stretch frame after frame.
#include "dance/play_dance.h"

#include "dance/choreography.h"
#include "dance/pause.h"
#include "platform/basics/random.h"

void PlayDance(TCanvas& canvas) { PlayDance(canvas, TDanceDrivers{Randomize, Random, Pause}); }

void PlayDance(TCanvas& canvas, const TDanceDrivers& drivers) {
  // Read anew at every dance and released on every path, errors included.
  TBitmap picture;
  picture.LoadFromFile(PictureFileName);

  canvas.Draw(TChoreography::OpeningLeft, TChoreography::OpeningTop, picture);
  drivers.randomize();
  TChoreography choreography;
  choreography.Reset();
  for (int frame = 0; frame < TChoreography::FrameCount; ++frame) {
    // Each rectangle is computed before its pause and drawn right after it.
    const TRect rect = choreography.NextFrame(drivers.random);
    drivers.pause(PauseCount);
    canvas.StretchDraw(rect, picture);
  }
}

/*
 * Sets a track's frame values, copying size and rate into its titles.
 */
#include "tools/title/title_track.h"

namespace vesparo::render {

void TitleTrack::SetFrame(int width, int height, double rate) {
  frameWidth = width;
  frameHeight = height;
  frameRate = rate;
  // Titles added later need another call.
  for (TrackTitle& title : titles) {
    title.document.frameWidth = width;
    title.document.frameHeight = height;
    title.document.frameRate = rate;
  }
}

void MakeTransparent(TitleTrack* track) {
  // Borrowed for the background a single title gets.
  TitleDocument document;
  MakeTransparent(&document);
  track->background = document.background;
  track->transparent = true;
}

}  // namespace vesparo::render

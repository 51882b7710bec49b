// Why reading or decoding a GIF stopped. The decoder only reports; the
// caller chooses what to tell the user.
#ifndef GLIMRA_IMAGE_GIF_STATUS_H
#define GLIMRA_IMAGE_GIF_STATUS_H

enum class GifStatus {
  kDone,        // the trailer came (walking the blocks) or the end code (decoding a frame)
  kImageLimit,  // the walk read as many image descriptors as it was asked to
  kFileEnded,   // the bytes ended before the GIF did
  kBadBlock,    // a block that is neither an extension, an image nor the trailer
  kDataEnded,   // a frame's data sub-blocks ended before its end code
  kBadCode,     // an LZW code the table cannot hold, a colour index past the limit,
                // or a minimum code size above 11
  kFrameFull,   // more pixels than the frame holds (those past its last row are dropped)
  kStopped,     // the sink's pause asked to stop
};

#endif

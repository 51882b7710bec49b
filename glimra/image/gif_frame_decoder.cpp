/*
 * Decodes one image by seeking to its data, reading the minimum code size and running decodeLzw
 * from the code reader into the frame rows.
 */
#include "glimra/image/gif_frame_decoder.h"

#include "glimra/image/gif_frame_rows.h"

GifStatus decodeGifFrame(GifDecoder &decoder, GifSource &source, const GifImage &image, GifRowSink &sink) {
  uint8_t minCodeSize;
  if (!seekGifSource(source, image.dataOffset) || !readGifBytes(source, &minCodeSize, 1)) {
    return GifStatus::kFileEnded;
  }
  // Only grows, and before startFrameRows takes its pointer, which a resize could invalidate.
  if (!sink.frame && decoder.row.size() < static_cast<size_t>(image.width)) {
    decoder.row.resize(static_cast<size_t>(image.width));
  }
  GifFrameRows rows;
  startFrameRows(rows, sink, decoder.row.data(), image.width, image.height, image.interlaced);
  startCodeReader(decoder.codes, source);
  const GifStatus status =
      decodeLzw(decoder.codes, decoder.tables, minCodeSize, rows, sink.valueLimit, sink.frame != nullptr);
  // Runs whatever the status, so a row cut short still reaches the sink.
  finishFrameRows(rows);
  return status;
}

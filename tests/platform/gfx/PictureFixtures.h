#pragma once
// Tiny picture files written by the tests themselves: GIFs through giflib,
// JPEG 2000 through OpenJPEG, the rest through Qt.

#include <QFile>
#include <QString>

#include <gif_lib.h>
#include <openjpeg.h>

#include <cstdint>
#include <vector>

namespace fixtures {

struct GifFrameDesc {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<uint8_t> Indices;  // Width x Height
  int Disposal = DISPOSAL_UNSPECIFIED;
  int Delay = 0;
  int Transparent = NO_TRANSPARENT_COLOR;
};

// Palette entries are 0xRRGGBB; the palette is padded to a power of two.
inline bool WriteGif(const QString& path, int width, int height, std::vector<uint32_t> palette,
                     const std::vector<GifFrameDesc>& frames) {
  int size = 2;
  while (size < int(palette.size())) size *= 2;
  palette.resize(size, 0);
  std::vector<GifColorType> colours;
  for (uint32_t c : palette)
    colours.push_back({GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
  int error = 0;
  GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
  if (!gif) return false;
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  for (const GifFrameDesc& f : frames) {
    GraphicsControlBlock gcb{f.Disposal, false, f.Delay, f.Transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    ok = ok && EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < f.Height; ++y)
      ok = EGifPutLine(gif, const_cast<GifPixelType*>(f.Indices.data()) + y * f.Width, f.Width) == GIF_OK;
  }
  GifFreeMapObject(map);
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  return ok;
}

inline GifFrameDesc SolidGifFrame(int left, int top, int width, int height, uint8_t index) {
  GifFrameDesc f;
  f.Left = left;
  f.Top = top;
  f.Width = width;
  f.Height = height;
  f.Indices.assign(size_t(width) * height, index);
  return f;
}

// Writes 8-bit components (RGB or RGBA, one byte each per pixel, row by row)
// losslessly as .jp2, or as a bare codestream when `codestream` is set.
inline bool WriteJp2(const QString& path, int width, int height, int components, const std::vector<uint8_t>& bytes,
                     bool codestream = false) {
  std::vector<opj_image_cmptparm_t> parms(components);
  for (auto& p : parms) {
    p = {};
    p.dx = p.dy = 1;
    p.w = width;
    p.h = height;
    p.prec = 8;
  }
  opj_image_t* image = opj_image_create(components, parms.data(), OPJ_CLRSPC_SRGB);
  if (!image) return false;
  image->x1 = width;
  image->y1 = height;
  for (int c = 0; c < components; ++c) {
    image->comps[c].alpha = c == 3;
    for (int i = 0; i < width * height; ++i) image->comps[c].data[i] = bytes[size_t(i) * components + c];
  }
  opj_cparameters_t params;
  opj_set_default_encoder_parameters(&params);
  params.numresolution = 2;
  params.tcp_numlayers = 1;
  params.tcp_rates[0] = 0;
  params.cp_disto_alloc = 1;
  opj_codec_t* codec = opj_create_compress(codestream ? OPJ_CODEC_J2K : OPJ_CODEC_JP2);
  opj_stream_t* stream = opj_stream_create_default_file_stream(QFile::encodeName(path).constData(), OPJ_FALSE);
  bool ok = codec && stream && opj_setup_encoder(codec, &params, image) && opj_start_compress(codec, image, stream) &&
            opj_encode(codec, stream) && opj_end_compress(codec, stream);
  if (stream) opj_stream_destroy(stream);
  if (codec) opj_destroy_codec(codec);
  opj_image_destroy(image);
  return ok;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A JPEG 2000 codestream of a few dozen bytes that declares a width x height
// canvas of one 8-bit component in a single tile, with no coded data.
inline QByteArray EmptyJ2kCodestream(uint32_t width, uint32_t height) {
  QByteArray b;
  auto u8 = [&](unsigned v) { b.append(char(v & 0xFF)); };
  auto u16 = [&](unsigned v) { u8(v >> 8); u8(v); };
  auto u32 = [&](uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); };
  u16(0xFF4F);                                               // SOC
  u16(0xFF51); u16(41); u16(0);                              // SIZ, 1 component
  u32(width); u32(height); u32(0); u32(0);                   // canvas and its origin
  u32(width); u32(height); u32(0); u32(0);                   // one tile
  u16(1); u8(7); u8(1); u8(1);                               // 8 bits, unsigned, not subsampled
  u16(0xFF52); u16(12); u8(0); u8(0); u16(1); u8(0);         // COD: LRCP, 1 layer
  u8(0); u8(4); u8(4); u8(0); u8(1);                         // no levels, 64x64 blocks, 5/3
  u16(0xFF5C); u16(4); u8(0x40); u8(0x40);                   // QCD: none
  u16(0xFF90); u16(10); u16(0); u32(0); u8(0); u8(1);        // SOT: tile 0 to the end
  u16(0xFF93); u8(0);                                        // SOD, one empty packet
  u16(0xFFD9);                                               // EOC
  return b;
}

}  // namespace fixtures

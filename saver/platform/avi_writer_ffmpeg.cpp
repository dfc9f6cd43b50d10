/*
 * Turns bottom-up BGR24 bitmaps into one encoded video stream in an AVI file and translates
 * between AVI handler codes, encoder names and quality numbers. OpenFile, CreateStream,
 * MakeCompressedStream and SetFormat build up the muxer, encoder, frame and scaler in that order;
 * WriteFrame then converts and sends each bitmap, and Drain moves finished packets to the muxer.
 * headerWritten_ separates setup from recording, and failed_ keeps an earlier error until Close
 * reports it. Free returns the object to its empty state.
 */
#include "platform/avi_writer_ffmpeg.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "core/numeric.h"

namespace nerx::platform {

namespace {

const AVCodec* FindEncoder(const std::string& name) { return avcodec_find_encoder_by_name(name.c_str()); }

const VideoEncoderInfo* InfoOf(const std::string& name) {
  for (const VideoEncoderInfo& e : VideoEncoderTable()) {
    if (name == e.name) return &e;
  }
  return nullptr;
}

// The input format closest to the bitmap's BGR24 that the encoder takes;
// H.264 in 4:2:0, the form every player decodes.
AVPixelFormat PixelFormatFor(const AVCodec* codec) {
  const AVPixelFormat* list = codec->pix_fmts;
  if (!list) return AV_PIX_FMT_BGR24;
  if (std::strcmp(codec->name, "libx264") == 0) {
    for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; ++p) {
      if (*p == AV_PIX_FMT_YUV420P) return *p;
    }
  }
  for (const AVPixelFormat* p = list; *p != AV_PIX_FMT_NONE; ++p) {
    if (*p == AV_PIX_FMT_BGR24) return *p;
  }
  return avcodec_find_best_pix_fmt_of_list(list, AV_PIX_FMT_BGR24, 0, nullptr);
}

// The encoder set up for width x height at fps with the options (nullptr:
// the encoder's defaults); not opened.
AVCodecContext* ConfigureEncoder(const AVCodec* codec, int32_t width, int32_t height, int32_t fps,
                                 const nerx::CompressOptions* options) {
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  c->width = width;
  c->height = height;
  // One tick lasts one frame, so a sample number can serve directly as pts: at 24 fps, sample 48
  // lies at two seconds.
  c->time_base = AVRational{1, fps};
  c->framerate = AVRational{fps, 1};
  c->pix_fmt = PixelFormatFor(codec);
  c->max_b_frames = 0;
  c->thread_count = 1;
  if (std::strcmp(codec->name, "libx264") == 0) {
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
  }
  if (options) {
    const VideoEncoderInfo* info = InfoOf(codec->name);
    // A data rate takes precedence over quality: with the flag set and a nonzero rate, neither
    // qscale nor crf is applied. The flag with rate 0 falls back to quality.
    const bool dataRate = (options->dwFlags & nerx::kCompressDataRate) && options->dwBytesPerSecond > 0;
    if (options->dwFlags & nerx::kCompressKeyFrames) {
      c->gop_size = static_cast<int>(std::clamp<uint32_t>(options->dwKeyFrameEvery, 1, 30000));
    }
    // FFmpeg counts bits per second: 250000 bytes become 2000000 bits. Widening to 64 bits first
    // prevents overflow in the multiplication.
    if (dataRate) c->bit_rate = int64_t{options->dwBytesPerSecond} * 8;
    if (info && info->quality == QualityScale::QScale && !dataRate) {
      c->flags |= AV_CODEC_FLAG_QSCALE;
      c->global_quality = QualityValue(QualityScale::QScale, options->dwQuality) * FF_QP2LAMBDA;
    } else if (info && info->quality == QualityScale::Crf && !dataRate) {
      av_opt_set_int(c->priv_data, "crf", QualityValue(QualityScale::Crf, options->dwQuality), 0);
    }
  }
  return c;
}

}  // namespace

const std::vector<VideoEncoderInfo>& VideoEncoderTable() {
  static const std::vector<VideoEncoderInfo> table = {
      {"rawvideo", "Full Frames (Uncompressed)", QualityScale::None},
      {"mjpeg", "Motion JPEG", QualityScale::QScale},
      {"mpeg4", "MPEG-4 Part 2", QualityScale::QScale},
      {"huffyuv", "HuffYUV (lossless)", QualityScale::None},
      {"ffvhuff", "FFV HuffYUV (lossless)", QualityScale::None},
      {"ffv1", "FFV1 (lossless)", QualityScale::None},
      {"utvideo", "Ut Video (lossless)", QualityScale::None},
      {"msvideo1", "Video 1", QualityScale::None},
      {"cinepak", "Cinepak", QualityScale::None},
      {"libx264", "H.264", QualityScale::Crf},
  };
  return table;
}

uint32_t EncoderHandler(const std::string& name) {
  if (name == "rawvideo") return nerx::kHandlerUncompressed;
  const AVCodec* codec = FindEncoder(name);
  if (!codec) return 0;
  const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
  return av_codec_get_tag(tags, codec->id);
}

// Tries an exact tag match first and a codec match second; in both passes the order of names
// settles ties. The result can be "rawvideo" even when names does not contain it.
std::string EncoderForHandler(uint32_t handler, const std::vector<std::string>& names) {
  if (handler != 0 && handler != nerx::kHandlerUncompressed) {
    for (const std::string& n : names) {
      if (EncoderHandler(n) == handler) return n;
    }
    // Another tag of the same codec (an XVID or DIVX for MPEG-4).
    const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
    const AVCodecID id = av_codec_get_id(tags, handler);
    for (const std::string& n : names) {
      const AVCodec* codec = FindEncoder(n);
      if (codec && id != AV_CODEC_ID_NONE && codec->id == id && n != "rawvideo") return n;
    }
  }
  return "rawvideo";
}

// Finds out by really opening each encoder at the given size, since an encoder may be present yet
// refuse the dimensions. The log level is process-wide, so it is put back before returning.
std::vector<std::string> UsableEncoders(int32_t width, int32_t height) {
  std::vector<std::string> out;
  const int saved = av_log_get_level();
  av_log_set_level(AV_LOG_QUIET);  // a refused size is expected here, not an error
  for (const VideoEncoderInfo& e : VideoEncoderTable()) {
    const AVCodec* codec = FindEncoder(e.name);
    if (!codec) continue;
    AVCodecContext* c = ConfigureEncoder(codec, width, height, 24, nullptr);
    if (c && avcodec_open2(c, codec, nullptr) == 0) out.emplace_back(e.name);
    avcodec_free_context(&c);
  }
  av_log_set_level(saved);
  return out;
}

// Values above 10000 count as 10000. For 7500, q is 0.75: qscale is 31 - 21.75 = 9.25 and crf is
// 51 - 38.25 = 12.75 before rounding; a lower number means better quality.
int32_t QualityValue(QualityScale scale, uint32_t dwQuality) {
  const double q = std::min<uint32_t>(dwQuality, 10000) / 10000.0;
  switch (scale) {
    case QualityScale::QScale: return RoundToLong(31.0 - q * 29.0).value_or(31);
    case QualityScale::Crf: return RoundToLong(51.0 - q * 51.0).value_or(51);
    case QualityScale::None: break;
  }
  return 0;
}

FfmpegAviWriter::~FfmpegAviWriter() { Free(); }

// Works on a partly built object, since the FFmpeg free calls accept null. pb is closed first
// because avformat_free_context does not close it, and stream_ is only cleared because fmt_ owns
// it. path_ is kept: Close still needs it afterwards.
void FfmpegAviWriter::Free() {
  sws_freeContext(sws_);
  sws_ = nullptr;
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&enc_);
  if (fmt_) {
    if (fmt_->pb) avio_closep(&fmt_->pb);
    avformat_free_context(fmt_);
    fmt_ = nullptr;
  }
  stream_ = nullptr;
  headerWritten_ = false;
  failed_ = false;
}

bool FfmpegAviWriter::OpenFile(const std::string& path) {
  Free();
  // Encoders' notes (a full-range JPEG format and the like) are no errors.
  if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
  encoderName_.clear();
  path_ = path;
  if (avformat_alloc_output_context2(&fmt_, nullptr, "avi", path.c_str()) < 0 || !fmt_) return failed_ = true, false;
  if (avio_open(&fmt_->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return failed_ = true, false;
  return true;
}

bool FfmpegAviWriter::CreateStream(const nerx::StreamInfo& info) {
  if (!fmt_) return false;
  width_ = info.right - info.left;
  height_ = info.bottom - info.top;
  // Whole division drops the fraction, so 30000/1001 gives 29; a rate below one becomes 1, and so
  // does a zero scale.
  fps_ = info.dwScale > 0 ? static_cast<int32_t>(std::clamp<uint32_t>(info.dwRate / info.dwScale, 1, 30)) : 1;
  return width_ > 0 && height_ > 0;
}

bool FfmpegAviWriter::MakeCompressedStream(const nerx::CompressOptions& options) {
  if (!fmt_ || width_ <= 0 || height_ <= 0) return false;
  std::vector<std::string> names;
  for (const VideoEncoderInfo& e : VideoEncoderTable()) names.emplace_back(e.name);
  const std::string name = EncoderForHandler(options.fccHandler, names);
  const AVCodec* codec = FindEncoder(name);
  if (!codec) return failed_ = true, false;
  enc_ = ConfigureEncoder(codec, width_, height_, fps_, &options);
  if (!enc_) return failed_ = true, false;
  if (fmt_->oformat->flags & AVFMT_GLOBALHEADER) enc_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(enc_, codec, nullptr) < 0) return failed_ = true, false;
  stream_ = avformat_new_stream(fmt_, nullptr);
  if (!stream_ || avcodec_parameters_from_context(stream_->codecpar, enc_) < 0) return failed_ = true, false;
  stream_->time_base = enc_->time_base;
  stream_->avg_frame_rate = AVRational{fps_, 1};
  encoderName_ = name;
  return true;
}

bool FfmpegAviWriter::SetFormat(const uint8_t* info, int32_t size) {
  if (!enc_ || !stream_ || !info || size < 40) return false;
  // Assembles single bytes, so neither alignment nor the host's byte order matters: 80 02 00 00
  // reads as 640.
  auto le32 = [&](int at) {
    return static_cast<int32_t>(uint32_t{info[at]} | uint32_t{info[at + 1]} << 8 | uint32_t{info[at + 2]} << 16 |
                                uint32_t{info[at + 3]} << 24);
  };
  const int32_t w = le32(4), h = le32(8);
  const int32_t bits = info[14] | info[15] << 8;
  // A negative height, which marks a top-down bitmap, fails this comparison too, as height_ is
  // positive.
  if (w != width_ || h != height_ || bits != 24) return failed_ = true, false;

  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!frame_ || !packet_) return failed_ = true, false;
  frame_->format = enc_->pix_fmt;
  frame_->width = width_;
  frame_->height = height_;
  if (av_frame_get_buffer(frame_, 0) < 0) return failed_ = true, false;
  sws_ = sws_getContext(width_, height_, AV_PIX_FMT_BGR24, width_, height_, enc_->pix_fmt,
                        SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  if (!sws_) return failed_ = true, false;
  // The header goes out last, when all buffers exist; from then on Close owes the file a trailer.
  if (avformat_write_header(fmt_, nullptr) < 0) return failed_ = true, false;
  headerWritten_ = true;
  return true;
}

// EAGAIN means the encoder wants another frame, EOF that flushing is complete; both end the loop
// normally. av_interleaved_write_frame takes over the packet's data, so packet_ can be reused
// without an unref. Rescaling is needed because the muxer may replace the stream's time base when
// writing the header.
bool FfmpegAviWriter::Drain() {
  int r;
  while ((r = avcodec_receive_packet(enc_, packet_)) == 0) {
    av_packet_rescale_ts(packet_, enc_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    if (av_interleaved_write_frame(fmt_, packet_) < 0) return false;
  }
  return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
}

// Rows must be packed without padding: 640 x 480 needs exactly 921600 bytes. After one failure,
// further frames are refused.
bool FfmpegAviWriter::WriteFrame(int32_t sample, const uint8_t* bits, int32_t size) {
  if (!headerWritten_ || failed_ || !bits || size != width_ * height_ * 3) return failed_ = true, false;
  // The encoder may still hold the previous picture's buffer; this gives the frame its own before
  // sws_scale overwrites it.
  if (av_frame_make_writable(frame_) < 0) return failed_ = true, false;
  // The bitmap is bottom-up: start at its last row and step backwards.
  const int stride = -3 * width_;
  // For 640 x 480 the last row starts at 479 * 1920 = 919680 and the stride is -1920.
  const uint8_t* src[4] = {bits + static_cast<size_t>(height_ - 1) * static_cast<size_t>(3 * width_), nullptr,
                           nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  if (sws_scale(sws_, src, strides, 0, height_, frame_->data, frame_->linesize) != height_) {
    return failed_ = true, false;
  }
  frame_->pts = sample;
  if (avcodec_send_frame(enc_, frame_) < 0 || !Drain()) return failed_ = true, false;
  return true;
}

// failed_ must be read before Free clears it. Cleanup continues after an error, so the trailer is
// still attempted and the file closed.
bool FfmpegAviWriter::Close() {
  if (!fmt_) {
    Free();
    return true;
  }
  bool ok = !failed_;
  if (headerWritten_) {
    if (avcodec_send_frame(enc_, nullptr) < 0 || !Drain()) ok = false;
    if (av_write_trailer(fmt_) < 0) ok = false;
  }
  if (fmt_->pb) {
    avio_flush(fmt_->pb);
    if (fmt_->pb->error < 0) ok = false;
    if (avio_closep(&fmt_->pb) < 0) ok = false;
  }
  Free();
  // On disk before it replaces the user's old file.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  // fsync covers the file's data whichever descriptor wrote it, so a read-only reopening is
  // enough.
  if (fd < 0 || ::fsync(fd) != 0) ok = false;
  if (fd >= 0) ::close(fd);
  return ok;
}

FfmpegAviWriter& ProgramAviWriter() {
  static FfmpegAviWriter writer;
  return writer;
}

}  // namespace nerx::platform

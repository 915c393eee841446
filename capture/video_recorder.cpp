#include "capture/video_recorder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "host/os/descriptor.h"
#include "machine/palette.h"
#include "machine/sound_sink.h"
#include "runtime/shown_text.h"

namespace veldrim::capture {

namespace {

constexpr int kFramesPerSecond = kRecordingFramesPerSecond;
using machine::kSampleRateHz;
constexpr int kSamplesPerFrame = kSampleRateHz / kFramesPerSecond;
// Five seconds between key frames: a player seeks to within that, and the frames between cost
// little, since most of the screen stays still.
constexpr int kKeyFrameInterval = 5 * kFramesPerSecond;
constexpr int kIoBufferBytes = 1 << 16;

// What a format is made of: its muxer, and its encoders with the names a message gives them.
struct Parts {
  const char* muxer;
  const char* video;
  const char* videoName;
  const char* audio;
  const char* audioName;
};

Parts PartsOf(RecordingFormat format) {
  switch (format) {
    case RecordingFormat::Mp4:
      return {"mp4", "libx264", "H.264", "aac", "AAC"};
    case RecordingFormat::WebM:
      return {"webm", "libvpx-vp9", "VP9", "libopus", "Opus"};
    default:
      return {"matroska", "ffv1", "FFV1", "flac", "FLAC"};
  }
}

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The file's descriptor as FFmpeg's output writes through it. The system's reason for a failed
// write (a full disk, a file too large) is kept, since it says more than FFmpeg's own code.
struct Sink {
  int fd = -1;
  int writeError = 0;
};

int WritePacket(void* opaque, std::uint8_t* bytes, int size) {
  Sink& sink = *static_cast<Sink*>(opaque);
  int left = size;
  while (left > 0) {
    const long put = os::WriteSome(sink.fd, bytes, static_cast<std::size_t>(left));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      sink.writeError = put < 0 ? errno : ENOSPC;
      return AVERROR(sink.writeError);
    }
    bytes += put;
    left -= static_cast<int>(put);
  }
  return size;
}

std::int64_t SeekTo(void* opaque, std::int64_t offset, int whence) {
  const Sink& sink = *static_cast<const Sink*>(opaque);
  if (whence == AVSEEK_SIZE) {
    const std::int64_t size = os::SizeOf(sink.fd);
    return size >= 0 ? size : AVERROR(errno);
  }
  const std::int64_t at = os::Seek(sink.fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

// A reader of the file written so far, for the MP4 muxer, which moves its index to the front of
// the file at the end so that a player can start before the whole file has come.
struct Reader {
  int fd = -1;
  std::int64_t offset = 0;
};

int ReadPacket(void* opaque, std::uint8_t* bytes, int size) {
  Reader& reader = *static_cast<Reader*>(opaque);
  const long got = os::ReadAt(reader.fd, bytes, static_cast<std::size_t>(size), reader.offset);
  if (got < 0) return AVERROR(errno);
  if (got == 0) return AVERROR_EOF;
  reader.offset += got;
  return static_cast<int>(got);
}

std::int64_t SeekReader(void* opaque, std::int64_t offset, int whence) {
  Reader& reader = *static_cast<Reader*>(opaque);
  const std::int64_t size = os::SizeOf(reader.fd);
  if (size < 0) return AVERROR(errno);
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
      return size;
    case SEEK_SET:
      reader.offset = offset;
      break;
    case SEEK_CUR:
      reader.offset += offset;
      break;
    case SEEK_END:
      reader.offset = size + offset;
      break;
    default:
      return AVERROR(EINVAL);
  }
  return reader.offset;
}

// The muxer asks for its second view of the file by name; it gets a reader of our descriptor,
// whatever the name, and nothing else is ever opened.
int OpenReader(AVFormatContext* format, AVIOContext** io, const char*, int flags, AVDictionary**) {
  const Sink& sink = *static_cast<const Sink*>(format->pb->opaque);
  if ((flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EPERM);
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  auto* reader = new (std::nothrow) Reader{sink.fd, 0};
  if (buffer)
    *io = avio_alloc_context(buffer, kIoBufferBytes, 0, reader, ReadPacket, nullptr, SeekReader);
  if (!buffer || !reader || !*io) {
    av_free(buffer);
    delete reader;
    return AVERROR(ENOMEM);
  }
  return 0;
}

int CloseReader(AVFormatContext*, AVIOContext* io) {
  if (!io) return 0;
  delete static_cast<Reader*>(io->opaque);
  av_freep(&io->buffer);
  avio_context_free(&io);
  return 0;
}

struct Yuv {
  std::uint8_t y, u, v;
};

// The palette's colours in the lossy formats' colour space: BT.601 in the limited range, as the
// streams are marked. There are only 16, so each pixel's conversion is one look-up.
std::array<Yuv, 16> YuvColours() {
  std::array<Yuv, 16> colours{};
  const auto level = [](double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
  };
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const double r = machine::kEightBitPalette[i].red / 255.0;
    const double g = machine::kEightBitPalette[i].green / 255.0;
    const double b = machine::kEightBitPalette[i].blue / 255.0;
    const double luma = 0.299 * r + 0.587 * g + 0.114 * b;
    colours[i] = {level(16 + 219 * luma), level(128 + 224 * (b - luma) / 1.772),
                  level(128 + 224 * (r - luma) / 1.402)};
  }
  return colours;
}

}  // namespace

struct VideoRecorder::Encoder {
  ~Encoder() {
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&picture);
    av_frame_free(&sound);
    av_packet_free(&packet);
    swr_free(&resampler);
    if (format) {
      format->pb = nullptr;
      avformat_free_context(format);
    }
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (sink.fd >= 0) os::Close(sink.fd);
  }

  bool Open(const RecorderSettings& settings, std::string& error);
  bool OpenVideo(const Parts& parts, int scale, std::string& error);
  bool OpenAudio(const Parts& parts, std::string& error);
  // Sends a frame (nullptr to drain) and writes the packets that come of it.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error);
  bool AddPicture(const machine::Picture& picture, std::string& error);
  // Paints the pixels from `first` to before `end` of the screen's row `y`, enlarged.
  void PaintRgb(const std::uint8_t* from, int y, int first, int end);
  void PaintYuv(const std::uint8_t* from, int y, int first, int end);
  // Encodes the pending sound up to `limit` samples from the start, in the encoder's frames; with
  // `pad`, fills up to the limit with silence and encodes a last short frame.
  bool ReleaseSound(std::int64_t limit, bool pad, std::string& error);
  bool Finish(std::string& error);
  std::string WriteFailure(int code) const {
    return sink.writeError != 0 ? std::strerror(sink.writeError) : AvText(code);
  }

  RecordingFormat kind = RecordingFormat::Mkv;
  Sink sink;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* picture = nullptr;
  AVFrame* sound = nullptr;
  AVPacket* packet = nullptr;
  std::array<Yuv, 16> yuv{};
  std::uint8_t rgb[16][4] = {};
  std::unique_ptr<machine::Picture> painted;  // the screen as the frame holds it
  SwrContext* resampler = nullptr;
  int scale = 1;
  std::int64_t videoPts = 0;
  // The sound not yet encoded, from sample number soundPts on.
  std::vector<std::int16_t> pending;
  std::int64_t soundPts = 0;
};

bool VideoRecorder::Encoder::Open(const RecorderSettings& settings, std::string& error) {
  kind = settings.format;
  scale = settings.scale;
  const Parts parts = PartsOf(settings.format);
  if (avformat_alloc_output_context2(&format, nullptr, parts.muxer, nullptr) < 0 || !format) {
    error = std::string("FFmpeg here has no ") + parts.muxer + " muxer";
    return false;
  }
  if (!OpenVideo(parts, settings.scale, error) || !OpenAudio(parts, error)) return false;
  packet = av_packet_alloc();
  if (!packet) {
    error = AvText(AVERROR(ENOMEM));
    return false;
  }

  const bool seekable = os::Seek(sink.fd, 0, SEEK_CUR) >= 0;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (buffer) {
    io = avio_alloc_context(buffer, kIoBufferBytes, 1, &sink, nullptr, WritePacket,
                            seekable ? SeekTo : nullptr);
  }
  if (!io) {
    av_free(buffer);
    error = AvText(AVERROR(ENOMEM));
    return false;
  }
  io->seekable = seekable ? AVIO_SEEKABLE_NORMAL : 0;
  format->pb = io;
  // The same run gives the same bytes: no random ids for the container's segment and tracks, and
  // no library versions that an update would change.
  format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
  av_dict_set(&format->metadata, "title", settings.tags.title.c_str(), 0);
  av_dict_set(&format->metadata, "comment", settings.tags.comment.c_str(), 0);

  AVDictionary* options = nullptr;
  if (settings.format == RecordingFormat::Mp4) {
    const bool readable = os::IsReadWrite(sink.fd);
    if (!seekable) {
      // A pipe or a device cannot take the index at the end, so each few seconds carry their own.
      // The first index waits for the first packets, so that it holds the sound's edit list: the
      // AAC encoder's first 1024 samples are its priming, and a player that is not told to skip
      // them plays every click 21 ms late.
      av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+delay_moov+default_base_moof", 0);
    } else if (readable) {
      av_dict_set(&options, "movflags", "faststart", 0);
      format->io_open = OpenReader;
      format->io_close2 = CloseReader;
    }
  }
  const int written = avformat_write_header(format, &options);
  av_dict_free(&options);
  // The header goes to the file at once, so that a file that takes nothing (a full disk) fails
  // before the first turn.
  if (written >= 0) avio_flush(io);
  if (written < 0 || io->error < 0) {
    error = WriteFailure(written < 0 ? written : io->error);
    return false;
  }
  return true;
}

bool VideoRecorder::Encoder::OpenVideo(const Parts& parts, int enlarge, std::string& error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(parts.video);
  if (!codec) {
    error = std::string("FFmpeg here has no ") + parts.video + " encoder (" + parts.videoName + ")";
    return false;
  }
  video = avcodec_alloc_context3(codec);
  if (!video) {
    error = AvText(AVERROR(ENOMEM));
    return false;
  }
  video->width = machine::kScreenWidth * enlarge;
  video->height = machine::kScreenHeight * enlarge;
  video->time_base = AVRational{1, kFramesPerSecond};
  video->framerate = AVRational{kFramesPerSecond, 1};
  video->sample_aspect_ratio = AVRational{1, 1};
  video->gop_size = kKeyFrameInterval;
  AVDictionary* options = nullptr;
  if (kind == RecordingFormat::Mkv) {
    // Lossless RGB: every decoded pixel is the screen's colour.
    video->pix_fmt = AV_PIX_FMT_BGR0;
    video->color_range = AVCOL_RANGE_JPEG;
    video->colorspace = AVCOL_SPC_RGB;
    video->gop_size = 1;
    // Golomb-Rice coding with the small context model, the quickest of FFV1's coders here (a
    // fifth faster than the range coder, for a few per cent more), in slices that a machine with
    // more cores codes side by side, each with its check sum.
    av_dict_set(&options, "level", "3", 0);
    av_dict_set(&options, "coder", "rice", 0);
    av_dict_set(&options, "context", "0", 0);
    av_dict_set(&options, "slices", "4", 0);
    av_dict_set(&options, "slicecrc", "1", 0);
    video->thread_count = 0;
  } else {
    // At an even factor the colour planes, half the picture's size, still hold a sample for every
    // pixel of the screen; at an odd one only full colour planes keep the faces' edges sharp.
    video->pix_fmt = enlarge % 2 == 0 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV444P;
    video->color_range = AVCOL_RANGE_MPEG;
    video->colorspace = AVCOL_SPC_SMPTE170M;
    video->color_primaries = AVCOL_PRI_SMPTE170M;
    video->color_trc = AVCOL_TRC_SMPTE170M;
    if (kind == RecordingFormat::Mp4) {
      // The fastest search with the arithmetic coder: most of the picture stands still, and what
      // moves is flat colour, which costs little at this quality.
      av_dict_set(&options, "preset", "ultrafast", 0);
      av_dict_set(&options, "crf", "20", 0);
      av_dict_set(&options, "x264-params", "cabac=1:trellis=0:partitions=p8x8", 0);
      // A fixed number of frame threads, whatever the machine's cores: the coder's choices depend
      // on how many frames it has in hand, and the same run must give the same bytes everywhere.
      video->thread_count = 6;
    } else {
      // The realtime search at speed 6, tuned for a screen's content (flat colours and still
      // areas): both smaller and better than the quickest speed, which moves on to the next block
      // before it finds where a face went. At this quality it is as like the screen as the MP4.
      // The realtime coder takes one frame at a time, so the frame is cut into four tile columns
      // (the most a picture 1280 wide allows), each on a thread of its own with its rows side by
      // side; four threads whatever the machine, since one thread alone codes other bytes.
      av_dict_set(&options, "deadline", "realtime", 0);
      av_dict_set(&options, "cpu-used", "6", 0);
      av_dict_set(&options, "tune-content", "screen", 0);
      av_dict_set(&options, "crf", "15", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      av_dict_set(&options, "tile-columns", "2", 0);
      video->thread_count = 4;
      video->bit_rate = 0;
    }
  }
  video->flags |= AV_CODEC_FLAG_BITEXACT;
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  const int opened = avcodec_open2(video, codec, &options);
  av_dict_free(&options);
  if (opened < 0) {
    error = std::string("the ") + parts.video + " encoder refused: " + AvText(opened);
    return false;
  }
  videoStream = avformat_new_stream(format, nullptr);
  picture = av_frame_alloc();
  if (!videoStream || !picture) {
    error = AvText(AVERROR(ENOMEM));
    return false;
  }
  videoStream->time_base = video->time_base;
  videoStream->avg_frame_rate = video->framerate;
  avcodec_parameters_from_context(videoStream->codecpar, video);
  picture->format = video->pix_fmt;
  picture->width = video->width;
  picture->height = video->height;
  if (av_frame_get_buffer(picture, 0) < 0) {
    error = AvText(AVERROR(ENOMEM));
    return false;
  }
  yuv = YuvColours();
  for (std::size_t i = 0; i < machine::kEightBitPalette.size(); ++i) {
    const machine::PaletteEntry& entry = machine::kEightBitPalette[i];
    rgb[i][0] = entry.blue;
    rgb[i][1] = entry.green;
    rgb[i][2] = entry.red;
  }
  return true;
}

bool VideoRecorder::Encoder::OpenAudio(const Parts& parts, std::string& error) {
  const AVCodec* codec = avcodec_find_encoder_by_name(parts.audio);
  if (!codec) {
    error = std::string("FFmpeg here has no ") + parts.audio + " encoder (" + parts.audioName + ")";
    return false;
  }
  audio = avcodec_alloc_context3(codec);
  if (!audio) {
    error = AvText(AVERROR(ENOMEM));
    return false;
  }
  audio->sample_rate = kSampleRateHz;
  av_channel_layout_default(&audio->ch_layout, 1);
  audio->time_base = AVRational{1, kSampleRateHz};
  // The AAC encoder takes only planar floats; the others take the samples as they are.
  audio->sample_fmt = kind == RecordingFormat::Mp4 ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
  if (kind == RecordingFormat::Mp4) audio->bit_rate = 96000;
  if (kind == RecordingFormat::WebM) audio->bit_rate = 64000;
  audio->flags |= AV_CODEC_FLAG_BITEXACT;
  if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
    audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  const int opened = avcodec_open2(audio, codec, nullptr);
  if (opened < 0) {
    error = std::string("the ") + parts.audio + " encoder refused: " + AvText(opened);
    return false;
  }
  audioStream = avformat_new_stream(format, nullptr);
  sound = av_frame_alloc();
  if (!audioStream || !sound) {
    error = AvText(AVERROR(ENOMEM));
    return false;
  }
  audioStream->time_base = audio->time_base;
  avcodec_parameters_from_context(audioStream->codecpar, audio);
  if (audio->frame_size <= 0) audio->frame_size = 1024;
  sound->format = audio->sample_fmt;
  sound->nb_samples = audio->frame_size;
  sound->sample_rate = kSampleRateHz;
  av_channel_layout_copy(&sound->ch_layout, &audio->ch_layout);
  if (av_frame_get_buffer(sound, 0) < 0) {
    error = AvText(AVERROR(ENOMEM));
    return false;
  }
  if (audio->sample_fmt != AV_SAMPLE_FMT_S16) {
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&resampler, &mono, audio->sample_fmt, kSampleRateHz, &mono,
                            AV_SAMPLE_FMT_S16, kSampleRateHz, 0, nullptr) < 0 ||
        swr_init(resampler) < 0) {
      error = "the sound's conversion cannot be set up";
      return false;
    }
  }
  return true;
}

bool VideoRecorder::Encoder::Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame,
                                    std::string& error) {
  int status = avcodec_send_frame(codec, frame);
  if (status < 0) {
    error = std::string("the encoder failed: ") + AvText(status);
    return false;
  }
  while (true) {
    status = avcodec_receive_packet(codec, packet);
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (status < 0) {
      error = std::string("the encoder failed: ") + AvText(status);
      return false;
    }
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    status = av_interleaved_write_frame(format, packet);
    if (status < 0) {
      error = WriteFailure(status);
      return false;
    }
  }
}

bool VideoRecorder::Encoder::AddPicture(const machine::Picture& screen, std::string& error) {
  if (av_frame_make_writable(picture) < 0) {
    error = AvText(AVERROR(ENOMEM));
    return false;
  }
  // The frame keeps what was painted into it, so only the pixels that changed since are painted
  // again: the faces that moved, a small part of the screen. A frame the encoder kept hold of was
  // replaced above by a copy, which holds the same.
  const bool whole = !painted;
  if (!painted) painted = std::make_unique<machine::Picture>();
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * machine::kScreenWidth;
    const std::uint8_t* now = screen.data() + row;
    std::uint8_t* was = painted->data() + row;
    int first = 0, end = machine::kScreenWidth;
    if (!whole) {
      if (std::memcmp(now, was, machine::kScreenWidth) == 0) continue;
      while (now[first] == was[first]) ++first;
      while (now[end - 1] == was[end - 1]) --end;
    }
    if (kind == RecordingFormat::Mkv) {
      PaintRgb(now, y, first, end);
    } else {
      PaintYuv(now, y, first, end);
    }
    std::memcpy(was + first, now + first, static_cast<std::size_t>(end - first));
  }
  picture->pts = videoPts++;
  if (!Encode(video, videoStream, picture, error)) return false;
  // The sound of the frames so far.
  return ReleaseSound(videoPts * kSamplesPerFrame, false, error);
}

void VideoRecorder::Encoder::PaintRgb(const std::uint8_t* from, int y, int first, int end) {
  // Each index becomes its colour, exactly the palette's: B, G, R and an unused byte.
  const std::ptrdiff_t stride = picture->linesize[0];
  std::uint8_t* const row = picture->data[0] + y * scale * stride;
  std::uint8_t* to = row + static_cast<std::ptrdiff_t>(first) * scale * 4;
  for (int x = first; x < end; ++x) {
    for (int copy = 0; copy < scale; ++copy, to += 4) std::memcpy(to, rgb[from[x] & 15], 4);
  }
  const std::size_t bytes = static_cast<std::size_t>(end - first) * scale * 4;
  for (int copy = 1; copy < scale; ++copy) {
    std::memcpy(row + copy * stride + first * scale * 4, row + first * scale * 4, bytes);
  }
}

void VideoRecorder::Encoder::PaintYuv(const std::uint8_t* from, int y, int first, int end) {
  // The brightness plane has a square of `scale` pixels for each of the screen's; the colour
  // planes have as many, or at half size (an even scale) half as many a side, which is still one
  // sample or more for each pixel of the screen.
  const int chroma = picture->format == AV_PIX_FMT_YUV420P ? scale / 2 : scale;
  const std::ptrdiff_t strides[3] = {picture->linesize[0], picture->linesize[1],
                                     picture->linesize[2]};
  std::uint8_t* const rows[3] = {picture->data[0] + y * scale * strides[0] + first * scale,
                                 picture->data[1] + y * chroma * strides[1] + first * chroma,
                                 picture->data[2] + y * chroma * strides[2] + first * chroma};
  std::uint8_t* luma = rows[0];
  std::uint8_t* blue = rows[1];
  std::uint8_t* red = rows[2];
  for (int x = first; x < end; ++x) {
    const Yuv& colour = yuv[from[x] & 15];
    for (int i = 0; i < scale; ++i) *luma++ = colour.y;
    for (int i = 0; i < chroma; ++i) {
      *blue++ = colour.u;
      *red++ = colour.v;
    }
  }
  const std::size_t lumaBytes = static_cast<std::size_t>(end - first) * scale;
  const std::size_t chromaBytes = static_cast<std::size_t>(end - first) * chroma;
  for (int copy = 1; copy < scale; ++copy) {
    std::memcpy(rows[0] + copy * strides[0], rows[0], lumaBytes);
  }
  for (int copy = 1; copy < chroma; ++copy) {
    std::memcpy(rows[1] + copy * strides[1], rows[1], chromaBytes);
    std::memcpy(rows[2] + copy * strides[2], rows[2], chromaBytes);
  }
}

bool VideoRecorder::Encoder::ReleaseSound(std::int64_t limit, bool pad, std::string& error) {
  const std::int64_t frameSize = audio->frame_size;
  std::size_t used = 0;
  while (true) {
    const std::int64_t have = static_cast<std::int64_t>(pending.size() - used);
    const std::int64_t room = limit - soundPts;
    std::int64_t n = std::min(frameSize, room);
    if (n <= 0) break;
    if (have < n && !pad) break;
    if (av_frame_make_writable(sound) < 0) {
      error = AvText(AVERROR(ENOMEM));
      return false;
    }
    // Past the rendered sound, the last frame is filled with silence.
    std::int16_t samples[8192];
    const std::int64_t count = std::min<std::int64_t>(n, std::size(samples));
    n = count;
    const std::int64_t copied = std::min(have, n);
    std::copy_n(pending.begin() + static_cast<std::ptrdiff_t>(used), copied, samples);
    std::fill(samples + copied, samples + n, std::int16_t{0});
    used += static_cast<std::size_t>(copied);
    sound->nb_samples = static_cast<int>(n);
    if (resampler) {
      const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(samples)};
      if (swr_convert(resampler, sound->data, static_cast<int>(n), in, static_cast<int>(n)) < 0) {
        error = "the sound's conversion failed";
        return false;
      }
    } else {
      std::memcpy(sound->data[0], samples, static_cast<std::size_t>(n) * 2);
    }
    sound->pts = soundPts;
    soundPts += n;
    if (!Encode(audio, audioStream, sound, error)) return false;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
  return true;
}

bool VideoRecorder::Encoder::Finish(std::string& error) {
  // The sound lasts as long as the frames: what runs past the last frame is cut, and a gap at the
  // end is silence.
  if (!ReleaseSound(videoPts * kSamplesPerFrame, true, error)) return false;
  if (!Encode(video, videoStream, nullptr, error) || !Encode(audio, audioStream, nullptr, error)) {
    return false;
  }
  const int status = av_write_trailer(format);
  avio_flush(io);
  if (status < 0 || io->error < 0) {
    error = WriteFailure(status < 0 ? status : io->error);
    return false;
  }
  if (os::Close(std::exchange(sink.fd, -1)) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

std::unique_ptr<VideoRecorder> VideoRecorder::Create(OutputFile output,
                                                     const RecorderSettings& settings,
                                                     std::string& error) {
  // FFmpeg's own messages would break the one line a failure gets; its codes say enough.
  av_log_set_level(AV_LOG_QUIET);
  auto encoder = std::make_unique<Encoder>();
  encoder->sink.fd = output.OpenDescriptor(error);
  if (encoder->sink.fd < 0) return nullptr;
  std::string reason;
  if (!encoder->Open(settings, reason)) {
    error = runtime::ShownText(output.path()) + ": " + reason;
    return nullptr;
  }
  return std::unique_ptr<VideoRecorder>(
      new VideoRecorder(std::move(encoder), std::move(output), settings.turnsPerSecond));
}

VideoRecorder::VideoRecorder(std::unique_ptr<Encoder> encoder, OutputFile file,
                             std::int64_t turnsPerSecond)
    : Recorder(std::move(file), turnsPerSecond), encoder_(std::move(encoder)) {}

VideoRecorder::~VideoRecorder() {
  FailIfUnwinding();
  Close();
}

void VideoRecorder::OnSamples(std::span<const std::int16_t> samples) {
  if (!encoder_ || failed()) return;
  encoder_->pending.insert(encoder_->pending.end(), samples.begin(), samples.end());
}

void VideoRecorder::AddFrame(const machine::Picture& picture) {
  if (!encoder_ || failed()) return;
  std::string reason;
  if (!encoder_->AddPicture(picture, reason)) {
    Fail(reason);
    return;
  }
  CountFrame();
}

void VideoRecorder::Close() {
  if (!encoder_) return;
  std::string reason;
  if (!failed() && !encoder_->Finish(reason)) Fail(reason);
  encoder_.reset();
  FinishFile();
}

}  // namespace veldrim::capture

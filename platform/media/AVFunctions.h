/*
 * Declares function pointers for FFmpeg and SDL from name lists, so the libraries can be opened at
 * run time instead of being linked. Each list is a macro that applies its argument X to every name
 * in it. Here X declares the pointers; the loader passes other macros over the same lists to
 * define, bind and clear them, which keeps all four in step. The library headers supply the types,
 * so the opened libraries have to match them.
 */
#pragma once
// The FFmpeg and SDL functions the program calls, one list per library.
// Each entry becomes a typed pointer `av::name` / `sdl::name`, bound by
// LoadAVLib / LoadSDL. Add a function here before calling it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/buffer.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <SDL2/SDL.h>

// A listed name must be a real exported function that the headers declare, since its address type
// is taken here and its symbol is looked up by the same spelling. Macros and static inline helpers
// such as av_err2str or av_q2d have no symbol and cannot be entries; av_strerror is listed and can
// be called directly. One name that cannot be found makes the whole FFmpeg load fail.
#define VESTREL_AVUTIL_FUNCTIONS(X) \
  X(avutil_version)                 \
  X(av_log_set_callback)            \
  X(av_log_set_level)               \
  X(av_log_format_line2)            \
  X(av_strerror)                    \
  X(av_frame_alloc)                 \
  X(av_frame_free)                  \
  X(av_frame_unref)                 \
  X(av_frame_get_buffer)            \
  X(av_frame_make_writable)         \
  X(av_frame_is_writable)           \
  X(av_frame_copy)                  \
  X(av_malloc)                      \
  X(av_free)                        \
  X(av_freep)                       \
  X(av_dict_set)                    \
  X(av_dict_free)                   \
  X(av_rescale_q)                   \
  X(av_get_pix_fmt_name)            \
  X(av_get_sample_fmt_name)         \
  X(av_channel_layout_default)      \
  X(av_channel_layout_uninit)       \
  X(av_channel_layout_copy)         \
  X(av_opt_set)                     \
  X(av_opt_set_int)                 \
  X(av_opt_set_bin)                 \
  X(av_image_get_buffer_size)       \
  X(av_channel_layout_describe)     \
  X(av_compare_ts)                  \
  X(av_log_get_level)               \
  X(av_strdup)                      \
  X(av_buffer_alloc)                \
  X(av_buffer_pool_get)             \
  X(av_buffer_pool_init)            \
  X(av_buffer_pool_uninit)          \
  X(av_channel_layout_compare)      \
  X(av_dict_set_int)                \
  X(av_find_nearest_q_idx)          \
  X(av_frame_copy_props)            \
  X(av_frame_ref)                   \
  X(av_get_pix_fmt)                 \
  X(av_image_fill_arrays)           \
  X(av_log)                         \
  X(av_log_default_callback)        \
  X(av_mul_q)                       \
  X(av_reduce)                      \
  X(av_pix_fmt_desc_get)            \
  X(av_pix_fmt_count_planes)        \
  X(av_image_fill_max_pixsteps)     \
  X(av_display_rotation_get)        \
  X(av_display_rotation_set)        \
  X(av_color_space_from_name)       \
  X(av_color_primaries_from_name)   \
  X(av_color_transfer_from_name)    \
  X(av_color_range_from_name)       \
  X(av_frame_clone)

// The list follows the library that exports a function, not its prefix: the av_packet_ functions
// belong here because libavcodec provides them, although their names look like those of libavutil.
// The loader looks this list up through the libavcodec handle.
#define VESTREL_AVCODEC_FUNCTIONS(X) \
  X(avcodec_version)                 \
  X(avcodec_find_decoder)            \
  X(avcodec_find_encoder)            \
  X(avcodec_find_encoder_by_name)    \
  X(avcodec_alloc_context3)          \
  X(avcodec_free_context)            \
  X(avcodec_parameters_to_context)   \
  X(avcodec_parameters_from_context) \
  X(avcodec_open2)                   \
  X(avcodec_send_packet)             \
  X(avcodec_receive_frame)           \
  X(avcodec_send_frame)              \
  X(avcodec_receive_packet)          \
  X(avcodec_flush_buffers)           \
  X(avcodec_get_name)                \
  X(av_packet_alloc)                 \
  X(av_packet_free)                  \
  X(av_packet_unref)                 \
  X(av_packet_rescale_ts)           \
  X(avcodec_profile_name)           \
  X(av_new_packet)                  \
  X(av_packet_ref)                  \
  X(avcodec_find_best_pix_fmt_of_list)\
  X(avcodec_parameters_copy)

// Covers both reading and writing of containers, with the avio_ calls and the stream side data
// functions that libavformat also exports. Keep avformat_version in the list, as the loader calls
// it to compare major versions; the same holds for the version entry of each other FFmpeg list.
#define VESTREL_AVFORMAT_FUNCTIONS(X) \
  X(avformat_version)                 \
  X(avformat_open_input)              \
  X(avformat_close_input)             \
  X(avformat_find_stream_info)        \
  X(av_find_best_stream)              \
  X(av_read_frame)                    \
  X(av_seek_frame)                    \
  X(avformat_seek_file)               \
  X(av_find_input_format)             \
  X(av_guess_format)                  \
  X(avformat_alloc_output_context2)   \
  X(avformat_free_context)            \
  X(avformat_new_stream)              \
  X(avformat_write_header)            \
  X(av_interleaved_write_frame)       \
  X(av_write_trailer)                 \
  X(avio_open)                        \
  X(avio_closep)                      \
  X(avformat_query_codec)            \
  X(avio_size)                      \
  X(av_guess_frame_rate)            \
  X(av_stream_new_side_data)       \
  X(av_stream_get_side_data)

// The av_buffersrc_ and av_buffersink_ functions feed frames into a filter graph and take them
// out; they are exported by libavfilter and so are bound with it. Every line but the last needs
// its trailing backslash, or the macro ends early and the remaining entries become stray code.
#define VESTREL_AVFILTER_FUNCTIONS(X) \
  X(avfilter_version)                 \
  X(avfilter_get_by_name)             \
  X(avfilter_graph_alloc)             \
  X(avfilter_graph_free)              \
  X(avfilter_graph_create_filter)     \
  X(avfilter_graph_parse_ptr)         \
  X(avfilter_graph_config)            \
  X(avfilter_inout_alloc)             \
  X(avfilter_inout_free)              \
  X(av_buffersrc_add_frame_flags)     \
  X(av_buffersink_get_frame)         \
  X(av_buffersink_get_h)             \
  X(av_buffersink_get_w)            \
  X(av_buffersink_get_format)       \
  X(av_buffersink_get_sample_aspect_ratio)\
  X(av_buffersink_get_time_base)    \
  X(av_buffersink_set_frame_size)   \
  X(av_buffersrc_close)

// Holds both ways of scaling: sws_scale on plain plane pointers, and the frame and slice calls
// that work on AVFrame. The order of entries does not affect which functions are bound, only which
// missing one is reported first.
#define VESTREL_SWSCALE_FUNCTIONS(X) \
  X(swscale_version)                 \
  X(sws_getContext)                  \
  X(sws_getCachedContext)            \
  X(sws_scale)                       \
  X(sws_freeContext)                \
  X(sws_alloc_context)              \
  X(sws_init_context)               \
  X(sws_scale_frame)                \
  X(sws_frame_start)                \
  X(sws_frame_end)                  \
  X(sws_send_slice)                 \
  X(sws_receive_slice)              \
  X(sws_receive_slice_alignment)    \
  X(sws_isSupportedInput)           \
  X(sws_isSupportedOutput)          \
  X(sws_getCoefficients)            \
  X(sws_setColorspaceDetails)

// swr_alloc_set_opts2 takes AVChannelLayout pointers, which is where the channel layout functions
// of the libavutil list come in.
#define VESTREL_SWRESAMPLE_FUNCTIONS(X) \
  X(swresample_version)                 \
  X(swr_alloc_set_opts2)                \
  X(swr_init)                           \
  X(swr_free)                           \
  X(swr_convert)                        \
  X(swr_get_out_samples)

// SDL_LoadWAV is a macro without a symbol of its own, so the two functions it is built from,
// SDL_RWFromFile and SDL_LoadWAV_RW, are listed instead. This list is bound separately from the
// FFmpeg ones, so a name missing here leaves the FFmpeg pointers usable.
#define VESTREL_SDL_FUNCTIONS(X) \
  X(SDL_Init)                    \
  X(SDL_InitSubSystem)           \
  X(SDL_QuitSubSystem)           \
  X(SDL_GetError)                \
  X(SDL_OpenAudioDevice)         \
  X(SDL_CloseAudioDevice)        \
  X(SDL_PauseAudioDevice)        \
  X(SDL_QueueAudio)              \
  X(SDL_GetQueuedAudioSize)      \
  X(SDL_ClearQueuedAudio)        \
  X(SDL_GetVersion)              \
  X(SDL_RWFromFile)              \
  X(SDL_LoadWAV_RW)              \
  X(SDL_FreeWAV)

// The leading :: picks the function declared by the library header, while the new variable takes
// the same name inside the enclosing namespace. decltype copies the full signature, variadic
// arguments included, so calls are checked as for the real function.
#define VESTREL_DECLARE_FUNCTION(name) extern decltype(&::name) name;

namespace av {
// For av_free this gives extern void (*av_free)(void*) in namespace av. The pointers are null
// until LoadAVLib has succeeded. Outside the namespace the av:: prefix is required: a bare av_free
// names the header's function and would need the library at link time.
VESTREL_AVUTIL_FUNCTIONS(VESTREL_DECLARE_FUNCTION)
VESTREL_AVCODEC_FUNCTIONS(VESTREL_DECLARE_FUNCTION)
VESTREL_AVFORMAT_FUNCTIONS(VESTREL_DECLARE_FUNCTION)
VESTREL_AVFILTER_FUNCTIONS(VESTREL_DECLARE_FUNCTION)
VESTREL_SWSCALE_FUNCTIONS(VESTREL_DECLARE_FUNCTION)
VESTREL_SWRESAMPLE_FUNCTIONS(VESTREL_DECLARE_FUNCTION)
}  // namespace av

namespace sdl {
// Kept apart from av because SDL is optional and may be loaded later, or not at all; its pointers
// stay null until then.
VESTREL_SDL_FUNCTIONS(VESTREL_DECLARE_FUNCTION)
}  // namespace sdl

/*
 * Wraps one libjpeg decompression behind TJPEGContext. All libjpeg state lives in one
 * heap-allocated State, so its address stays fixed for the pointers libjpeg keeps into it (error
 * manager, source, progress monitor). Each libjpeg call runs as a small step function through
 * CheckedJPEGStep. Configure resets libjpeg to the reference defaults, applies the picture's
 * settings and records the output kind. Start refuses input that cannot be decoded and checks that
 * libjpeg's component count matches that kind. ReadRows and ReadSomeRows run a RowJob that
 * converts each delivered row in place.
 */
#include "pictures/jpeg/jpeg_context.h"

#include "pictures/jpeg/jpeg_error.h"
#include "pictures/jpeg/jpeg_pixels.h"

// Every member is plain data: libjpeg's errors leave its frames by longjmp.
struct TJPEGContext::State {
    jpeg_decompress_struct Info;
    TJPEGErrorManager Errors;
    TJPEGSource Source;
    jpeg_progress_mgr Progress;
    // Set by Configure and read by Start and ReadSomeRows. It stays Unsupported until Configure
    // runs, so calling Start first is refused.
    TJPEGOutputKind Kind;
    // The destructor calls jpeg_destroy_decompress only after jpeg_create_decompress has
    // completed.
    bool Created;
};

namespace {

// Each step wraps one libjpeg call in the signature CheckedJPEGStep takes; the void* carries extra
// data, used only by ReadRowsStep.
void CreateStep(j_decompress_ptr cinfo, void*) { jpeg_create_decompress(cinfo); }

// TRUE requires an image, so a stream holding only tables is an error rather than a header without
// a picture.
void ReadHeaderStep(j_decompress_ptr cinfo, void*) { jpeg_read_header(cinfo, TRUE); }

void CalcOutputStep(j_decompress_ptr cinfo, void*) { jpeg_calc_output_dimensions(cinfo); }

void StartStep(j_decompress_ptr cinfo, void*) { jpeg_start_decompress(cinfo); }

void FinishStep(j_decompress_ptr cinfo, void*) { jpeg_finish_decompress(cinfo); }

// libjpeg calls this monitor while it works. Once the scan count passes JPEGMaxScans, it exits
// with JERR_BAD_PROGRESSION (JPEGTooManyScansCode), filling the message with the current scan's
// parameters.
void MonitorScans(j_common_ptr common) {
    auto cinfo = reinterpret_cast<j_decompress_ptr>(common);
    if (cinfo->input_scan_number > JPEGMaxScans) {
        ERREXIT4(cinfo, JERR_BAD_PROGRESSION, cinfo->Ss, cinfo->Se, cinfo->Ah, cinfo->Al);
    }
}

// The state of one ReadRowsStep call, passed through the step's void* argument.
struct RowJob {
    uint8_t* Row;
    ptrdiff_t Step;
    bool Cmyk;
    bool ReverseRgb;
    TDecodeProgress* Progress;
    JDIMENSION Until;  // the scanline to stop before
};

// Reads one scanline at a time straight into job->Row, converts it in place when needed, and
// advances by Step. Step may be negative when rows go downward in memory. Progress receives
// output_scanline, the number of rows done so far, so the first row reports 1.
void ReadRowsStep(j_decompress_ptr cinfo, void* argument) {
    auto* job = static_cast<RowJob*>(argument);
    while (cinfo->output_scanline < job->Until) {
        JSAMPROW rows[1] = {job->Row};
        JDIMENSION read = jpeg_read_scanlines(cinfo, rows, 1);
        if (read == 0) {
            // Our source never suspends; a stall would otherwise loop forever.
            ERREXIT(cinfo, JERR_CANT_SUSPEND);
        }
        // CMYK rows are rewritten in place into the four-byte form that Cmyk32 promises.
        // ReverseRgb is set only in builds without JCS_EXTENSIONS, where colour arrives as RGB.
        if (job->Cmyk) {
            ConvertInvertedCmykRow(job->Row, cinfo->output_width);
        } else if (job->ReverseRgb) {
            ReverseRgbRow(job->Row, cinfo->output_width);
        }
        job->Row += job->Step;
        if (job->Progress) job->Progress->RowsDone(static_cast<int>(cinfo->output_scanline));
    }
}

// The defaults of the library build our decoding is defined by; other builds
// differ (the integer IDCT is the usual default), so they are set here.
void ApplyReferenceDefaults(jpeg_decompress_struct& info) {
    info.scale_num = 1;
    info.scale_denom = 1;
    info.output_gamma = 1.0;
    info.dct_method = JDCT_FLOAT;
    info.do_fancy_upsampling = TRUE;
    info.do_block_smoothing = TRUE;
    info.quantize_colors = FALSE;
    // Dithering and two-pass quantisation matter only when ApplySettings turns quantize_colors on.
    info.dither_mode = JDITHER_FS;
    info.two_pass_quantize = TRUE;
    info.desired_number_of_colors = 256;
}

void ApplySettings(jpeg_decompress_struct& info, const TJPEGDecodeSettings& settings) {
    // ScaleShift 0 to 3 gives denominators 1, 2, 4 or 8; with scale_num 1, shift 2 means quarter
    // size.
    info.scale_denom = 1u << settings.ScaleShift;
    info.do_block_smoothing = settings.Smoothing ? TRUE : FALSE;
    if (settings.Grayscale) {
        info.out_color_space = JCS_GRAYSCALE;
    }
    // out_color_space is already grey for one-component files, so every grey output, whether from
    // a grey file or from Grayscale, is quantised and becomes Indexed8 with a colour map.
    if (settings.Indexed || info.out_color_space == JCS_GRAYSCALE) {
        info.quantize_colors = TRUE;
        info.desired_number_of_colors = 236;
    }
    if (settings.BestSpeed) {
        info.dct_method = JDCT_IFAST;
        info.two_pass_quantize = FALSE;
        info.dither_mode = JDITHER_ORDERED;
    }
#ifdef JCS_EXTENSIONS
    // The bitmap wants blue, green, red; a build that can deliver that order
    // saves a pass over every row. The quantisers need plain RGB.
    if (!info.quantize_colors && info.out_color_space == JCS_RGB) {
        info.out_color_space = settings.FourBytes ? JCS_EXT_BGRA : JCS_EXT_BGR;
    }
#endif
}

// Quantisation wins over the colour space. Any colour space not listed gives Unsupported, which
// Start refuses.
TJPEGOutputKind KindOf(const jpeg_decompress_struct& info) {
    if (info.quantize_colors) {
        return TJPEGOutputKind::Indexed8;
    }
    switch (info.out_color_space) {
    case JCS_RGB:
#ifdef JCS_EXTENSIONS
    case JCS_EXT_BGR:
#endif
        return TJPEGOutputKind::Bgr24;
#ifdef JCS_EXTENSIONS
    case JCS_EXT_BGRA: return TJPEGOutputKind::Bgra32;
#endif
    case JCS_CMYK: return TJPEGOutputKind::Cmyk32;
    default: return TJPEGOutputKind::Unsupported;
    }
}

// The components libjpeg writes per pixel for each kind; Start compares this with
// output_components. 0 for Unsupported also makes BitsPerPixel 0.
int BytesDelivered(TJPEGOutputKind kind) {
    switch (kind) {
    case TJPEGOutputKind::Bgr24: return 3;
    case TJPEGOutputKind::Indexed8: return 1;
    case TJPEGOutputKind::Bgra32:
    case TJPEGOutputKind::Cmyk32: return 4;
    case TJPEGOutputKind::Unsupported: break;
    }
    return 0;
}

}  // namespace

int TJPEGOutput::BitsPerPixel() const { return BytesDelivered(Kind) * 8; }

// The error manager is installed before creation because jpeg_create_decompress reports through
// it. The progress monitor is attached afterwards because creation clears the struct except for
// its error pointer.
TJPEGContext::TJPEGContext(const uint8_t* data, size_t size, size_t portion) : FState(std::make_unique<State>()) {
    State& state = *FState;
    state.Created = false;
    state.Kind = TJPEGOutputKind::Unsupported;
    state.Info.err = InitJPEGErrorManager(state.Errors);
    CheckedJPEGStep(&state.Info, CreateStep, nullptr);
    state.Created = true;
    state.Progress.progress_monitor = MonitorScans;
    state.Info.progress = &state.Progress;
    AttachJPEGSource(&state.Info, state.Source, data, size, portion);
}

TJPEGContext::~TJPEGContext() {
    if (FState->Created) {
        jpeg_destroy_decompress(&FState->Info);
    }
}

TJPEGHeader TJPEGContext::ReadHeader() {
    jpeg_decompress_struct& info = FState->Info;
    CheckedJPEGStep(&info, ReadHeaderStep, nullptr);
    TJPEGHeader header;
    header.Width = static_cast<int>(info.image_width);
    header.Height = static_cast<int>(info.image_height);
    // Grayscale describes the file's own colour space, not the output.
    header.Grayscale = info.jpeg_color_space == JCS_GRAYSCALE;
    header.Progressive = jpeg_has_multiple_scans(&info) != FALSE;
    return header;
}

// Configure reads the header itself, so it must be the first call on a fresh context. The defaults
// are applied after jpeg_read_header because that call resets these fields to the build's
// defaults. The output size is rounded up: 1001×600 at ScaleShift 1 gives 501×300.
TJPEGOutput TJPEGContext::Configure(const TJPEGDecodeSettings& settings) {
    jpeg_decompress_struct& info = FState->Info;
    CheckedJPEGStep(&info, ReadHeaderStep, nullptr);
    ApplyReferenceDefaults(info);
    ApplySettings(info, settings);
    CheckedJPEGStep(&info, CalcOutputStep, nullptr);
    FState->Kind = KindOf(info);
    return {static_cast<int>(info.output_width), static_cast<int>(info.output_height), FState->Kind};
}

void TJPEGContext::Start() {
    jpeg_decompress_struct& info = FState->Info;
    // The library build we use decodes arithmetic coding; our decoding is
    // defined by one that refuses it, at this point, with its own code.
    if (info.arith_code) {
        RaiseJPEGError(JERR_ARITH_NOTIMPL);
    }
    int components = info.num_components;
    // This is checked before jpeg_start_decompress, so a refused file costs no decoding. An
    // Unsupported kind is refused with the same code.
    if ((components != 1 && components != 3 && components != 4) || FState->Kind == TJPEGOutputKind::Unsupported) {
        RaiseJPEGError(JPEGUnsupportedComponentsCode);
    }
    CheckedJPEGStep(&info, StartStep, nullptr);
    // Guards the rows: what libjpeg delivers must be what the kind promises.
    if (info.output_components != BytesDelivered(FState->Kind)) {
        RaiseJPEGError(JPEGUnsupportedComponentsCode);
    }
}

// Empty unless the output is quantised. The map is indexed [channel][entry]; a grey map has one
// channel, so red, green and blue all read channel 0.
std::vector<gdi::PALETTEENTRY> TJPEGContext::ColorMap() const {
    const jpeg_decompress_struct& info = FState->Info;
    std::vector<gdi::PALETTEENTRY> entries;
    if (!info.quantize_colors || info.colormap == nullptr) {
        return entries;
    }
    bool grey = info.out_color_components == 1;
    entries.resize(static_cast<size_t>(info.actual_number_of_colors));
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].peRed = info.colormap[0][i];
        entries[i].peGreen = info.colormap[grey ? 0 : 1][i];
        entries[i].peBlue = info.colormap[grey ? 0 : 2][i];
    }
    return entries;
}

void TJPEGContext::ReadRows(uint8_t* firstRow, ptrdiff_t step, size_t rowBytes, TDecodeProgress* progress) {
    // output_height as the count takes every row that is left.
    ReadSomeRows(firstRow, step, rowBytes, FState->Info.output_height, progress);
}

JDIMENSION TJPEGContext::ReadSomeRows(uint8_t* firstRow, ptrdiff_t step, size_t rowBytes, JDIMENSION count,
                                      TDecodeProgress* progress) {
    jpeg_decompress_struct& info = FState->Info;
    // For example, width 100 as Bgr24 needs 300 bytes, so a target row of 400 bytes passes and one
    // of 200 throws.
    uint64_t needed = uint64_t{info.output_width} * static_cast<uint64_t>(info.output_components);
    if (needed > rowBytes) {
        throw EInvalidGraphicOperation(Format("JPEG row of %llu bytes exceeds its target of %zu bytes",
                                              static_cast<unsigned long long>(needed), rowBytes));
    }
    const JDIMENSION first = info.output_scanline;
    // The inner min keeps first + count from wrapping JDIMENSION. With height 50, 40 rows read and
    // count 16, until is 50 and 10 rows are read. Once every row is read, this returns 0.
    const JDIMENSION until = std::min<JDIMENSION>(info.output_height, first + std::min(count, info.output_height));
    RowJob job{firstRow, step, FState->Kind == TJPEGOutputKind::Cmyk32, false, progress, until};
#ifndef JCS_EXTENSIONS
    // Without the BGR extension, libjpeg delivers Bgr24 rows as RGB, so each one is reversed.
    job.ReverseRgb = FState->Kind == TJPEGOutputKind::Bgr24;
#endif
    CheckedJPEGStep(&info, ReadRowsStep, &job);
    return until - first;
}

void TJPEGContext::Finish() { CheckedJPEGStep(&FState->Info, FinishStep, nullptr); }

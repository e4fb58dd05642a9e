#pragma once
// What a JPEG's header says about its encoding, read by libjpeg itself, so
// that tests check the files we write against the library, not against us.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

struct JpegHeaderFacts {
    bool ok = false;
    unsigned width = 0, height = 0;
    int lumaH = 0, lumaV = 0, chromaH = 0; // sampling factors
    int quant2 = 0;                        // luma quantiser of the third coefficient (base value 10)
    unsigned densityUnit = 0, xDensity = 0;
};

// Fails the test for a header libjpeg cannot read.
inline JpegHeaderFacts ReadJpegHeaderFacts(const std::vector<uint8_t>& bytes)
{
    struct QuietError {
        jpeg_error_mgr pub;
        jmp_buf jump;
    };
    JpegHeaderFacts h;
    jpeg_decompress_struct cinfo;
    QuietError err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) { longjmp(reinterpret_cast<QuietError*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        ADD_FAILURE() << "unreadable JPEG header";
        return h;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    h.ok = true;
    h.width = cinfo.image_width;
    h.height = cinfo.image_height;
    h.lumaH = cinfo.comp_info[0].h_samp_factor;
    h.lumaV = cinfo.comp_info[0].v_samp_factor;
    h.chromaH = cinfo.num_components > 1 ? cinfo.comp_info[1].h_samp_factor : 0;
    h.quant2 = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[2] : 0;
    h.densityUnit = cinfo.density_unit;
    h.xDensity = cinfo.X_density;
    jpeg_destroy_decompress(&cinfo);
    return h;
}

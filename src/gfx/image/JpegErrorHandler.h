#pragma once
// libjpeg reports fatal errors by calling error_exit, which must not return.
// This handler jumps back to the caller's setjmp point with the library's
// message kept, and keeps warnings quiet, so a bad file never ends the process.
//
// Between setjmp and the jump only libjpeg's C code and our trivial callbacks
// run, so no destructor is ever skipped.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace kelmar::jpeg {

struct ErrorHandler {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};

    jpeg_error_mgr* install() {
        jpeg_std_error(&manager);
        manager.error_exit = &ErrorHandler::onError;
        manager.output_message = [](j_common_ptr) {};
        return &manager;
    }

private:
    [[noreturn]] static void onError(j_common_ptr info) {
        auto* self = reinterpret_cast<ErrorHandler*>(info->err);  // manager is the first member
        (*info->err->format_message)(info, self->message);
        std::longjmp(self->jump, 1);
    }
};

}  // namespace kelmar::jpeg

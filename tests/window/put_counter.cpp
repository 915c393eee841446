// Counts the images that the X server's other clients send it, for the screensaver's tests: every
// PutImage request, seen through the server's record of its requests. It prints 0 once it sees
// them, then the count after each one, a line each on standard output. It stays until it is ended.

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <cstdio>

namespace {

unsigned long count = 0;

void OnRecord(XPointer, XRecordInterceptData* data) {
  if (data->category == XRecordStartOfData) {
    std::printf("0\n");
  } else if (data->category == XRecordFromClient && data->data_len > 0 &&
             data->data[0] == X_PutImage) {
    std::printf("%lu\n", ++count);
  }
  std::fflush(stdout);
  XRecordFreeData(data);
}

}  // namespace

int main() {
  // One connection to set the record up and one that the server sends the record on.
  Display* control = XOpenDisplay(nullptr);
  Display* record = XOpenDisplay(nullptr);
  int major = 0;
  int minor = 0;
  if (control == nullptr || record == nullptr || !XRecordQueryVersion(control, &major, &minor)) {
    std::fprintf(stderr, "put_counter: no X display with the RECORD extension\n");
    return 1;
  }
  XRecordRange* range = XRecordAllocRange();
  range->core_requests.first = X_PutImage;
  range->core_requests.last = X_PutImage;
  XRecordClientSpec clients = XRecordAllClients;
  XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
  XSync(control, False);
  if (context == 0 || !XRecordEnableContext(record, context, &OnRecord, nullptr)) {
    std::fprintf(stderr, "put_counter: the server keeps no record\n");
    return 1;
  }
  return 0;
}

// The three parameter parsers and the reception's validation, fed one
// datagram as every block.
#include <cmath>

#include "frame/ZorvUtility.h"
#include "server/ZorvBasicCommands.h"
#include "server/tests/ZorvScanInfoFuzz.h"
#include "tests/ZorvPlayerObjects_support.h"

namespace {

// A message source for GetParameters: two plain function pointers and a context pointer. The
// functions are static for that reason and find their state through the context.
struct OneDatagram {
  const char* text;
  int left;  // how many more times it is handed out
  static bool receive(void* context, char* buffer, int size) {
    auto* d = static_cast<OneDatagram*>(context);
    // Once the count is used up each further call reports failure, so a reader waiting for more
    // blocks runs out of input.
    if (d->left <= 0) {
      return false;
    }
    --d->left;
    // strncpy adds no NUL when the text is size characters or longer, so the next line writes one.
    // The buffer must therefore hold size + 1 bytes.
    std::strncpy(buffer, d->text, static_cast<size_t>(size));
    buffer[size] = '\0';
    return true;
  }
  static void pause(void*) {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char message[FUZZ_MESSAGE_SIZE + 1];
  static char copy[FUZZ_MESSAGE_SIZE + 1];
  if (!fuzz_message(data, size, message)) {
    return 0;
  }
  // Built once and kept over the inputs, which saves making all objects again for each one. The
  // reset to the defaults below keeps values of an earlier input out of this run.
  static CZorvPlayerObjects* objects = new CZorvPlayerObjects();
  static CZorvParameters* parameters = objects->registry().GetParametersPointer();
  parameters->SetDefaultParameters();
  std::memcpy(copy, message, size + 1);
  parameters->GetServerParameters(copy);
  // The parser gets a writable buffer, so the next one starts from a fresh copy of the message.
  // The extra byte is its NUL.
  std::memcpy(copy, message, size + 1);
  parameters->GetPlayerParameters(copy);
  std::memcpy(copy, message, size + 1);
  // The remainder picks a player type from 0 to 17 by the length of the input.
  parameters->GetPlayerTypeParameters(copy, static_cast<int>(size % 18));
  // Values that later code divides by or loops on stay usable.
  fuzz_check(parameters->get_simulation_step() > 0 && parameters->get_send_step() > 0);
  fuzz_check(parameters->get_ball_decay() < 1 && std::isfinite(parameters->get_ball_decay()));
  // Indexes 18 and 19 lie past the types written above, so the bound is also checked for a type
  // that was not parsed.
  for (int t = 0; t < 20; ++t) {
    fuzz_check(parameters->get_h_player_decay(t) < 1);
  }
  fuzz_check(parameters->get_ball_speed_max() > 0 && parameters->get_player_speed_max() > 0);
  // Every command text the clamps allow fits its buffer: none is refused for
  // its length, whatever limits were stored.
  const CZorvUtility* utility = objects->registry().GetUtilityPointer();
  CZorvBasicCommands* commands = objects->registry().GetBasicCommandsPointer();
  // Values this large are cut to the stored limits on either side, which gives the extreme texts
  // those limits allow. An empty string is how the formatter reports a refusal.
  for (double extreme : {-1e300, 1e300}) {
    const double power = utility->normalized_power(extreme);
    const double dir = utility->normalized_dir(extreme);
    fuzz_check(commands->get_formated_com_kick(power, dir)[0] != '\0');
    fuzz_check(commands->get_formated_com_dash(power)[0] != '\0');
    fuzz_check(commands->get_formated_com_turn(dir)[0] != '\0');
    fuzz_check(commands->get_formated_com_turn_neck(utility->normalized_turn_neck_dir(0.0, extreme))[0] !=
               '\0');
    fuzz_check(commands->get_formated_com_move(CZorvUtility::normalized_pos_x_inside_pitch(extreme),
                                               CZorvUtility::normalized_pos_y_inside_pitch(extreme))[0] !=
               '\0');
  }

  // A second set of objects, so GetParameters starts without the values the three parsers stored
  // above.
  CZorvPlayerObjects fresh;
  CZorvParameters& received = *fresh.registry().GetParametersPointer();
  // The same message is handed out up to 20 times, whichever block the reader expects next.
  OneDatagram source = {message, 20};
  received.GetParameters({&OneDatagram::receive, &OneDatagram::pause, &source});
  return 0;
}

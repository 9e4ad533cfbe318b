/*
 * Records a target letter and its format, looked up before the letter is moved.
 */
#include "convert/conversion_job.h"

#include <utility>

#include "convert/sound_formats.h"

namespace pelatone {

void ConversionJob::chooseTarget(std::string letter) {
  targetFormat = formatOfLetter(letter);
  targetLetter = std::move(letter);
}

}  // namespace pelatone

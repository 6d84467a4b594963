// Translation keys of the designer's choices and the summary labels in the current language.
import type { TextKey } from "../core/i18n/i18n";
import type { Translate } from "../core/shell/translate";
import type { BackgroundType, CardRatio } from "./designModel";
import type { SummaryLabels } from "./yearSummaryCard";

export const ratioKeys: Record<CardRatio, TextKey> = {
  portrait: "card_portrait",
  square: "card_square",
  story: "card_story",
  facebook: "card_facebook",
  wide: "card_wide",
  custom: "card_custom",
};

export const presetKeys: Record<string, TextKey> = {
  paper: "card_paper",
  night: "card_night",
  forest: "card_forest",
  rose: "card_rose",
  sea: "card_sea",
  sunset: "card_sunset",
  ink: "card_ink",
  snow: "card_snow",
};

export const backgroundKeys: Record<BackgroundType, TextKey> = {
  solid: "bg_solid",
  gradient: "bg_gradient",
  image: "bg_image",
};

export function summaryLabels(t: Translate): SummaryLabels {
  return {
    heading: t("summaryHeading"),
    books: t("summaryBooks"),
    hours: t("summaryHours"),
    minutes: t("summaryMinutes"),
    streak: t("summaryStreak"),
    days: t("summaryDays"),
    pages: t("summaryPages"),
  };
}

/** The font list's sample: a short Uyghur phrase ("a book is a spring of knowledge"). */
export const fontSample = "كىتاب — بىلىم بۇلىقى";

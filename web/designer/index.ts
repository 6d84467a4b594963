// What the designer folder gives the shell: the dialogs and the makers of new designs.
import type { DesignsSlot } from "../core/shell/slots";
import { translator } from "../core/i18n/i18n";
import { useAppStore } from "../core/store";
import { makeDesign } from "./designModel";
import { makeYearSummaryDesign } from "./yearSummary";

export { DesignerDialog } from "./DesignerDialog";
export { DesignsDialog } from "./DesignsDialog";
export { DesignAddedDialog } from "./DesignAddedDialog";

export const designsSlot: DesignsSlot = {
  makeDesign: (text, title, author) => makeDesign(text, title, author),
  yearSummaryDesign(now = new Date()) {
    const { stats, books } = useAppStore.getState();
    return makeYearSummaryDesign(stats, books, translator.t("summaryHeading"), now);
  },
};

// What the designer folder gives the shell: the dialogs and the makers of new designs.
export { DesignerDialog } from "./DesignerDialog";
export { DesignsDialog } from "./DesignsDialog";
export { DesignAddedDialog } from "./DesignAddedDialog";
export { designsSlot } from "./designsSlot";

// The two hidden file inputs of the shell, opened from anywhere: the import input (library add
// button, welcome screen, Ctrl+O, the reminder banner) and the restore input (settings).

let importInput: HTMLInputElement | null = null;
let restoreInput: HTMLInputElement | null = null;

/** The shell registers its inputs once they are mounted, and null when they go. */
export function registerFilePickers(inputs: { importInput: HTMLInputElement | null; restoreInput: HTMLInputElement | null }): void {
  importInput = inputs.importInput;
  restoreInput = inputs.restoreInput;
}

/** Opens the import file chooser. */
export function openFilePicker(): void {
  importInput?.click();
}

/** Opens the backup file chooser of a restore. */
export function openRestorePicker(): void {
  restoreInput?.click();
}

/** The files of a change event, then clears the input so that choosing the same file again fires. */
export function takeChosenFiles(input: HTMLInputElement): File[] {
  const files = Array.from(input.files ?? []);
  input.value = "";
  return files;
}

// The text a user reads for each way a host command can fail.

export type AppErrorKind =
  | 'NotFound'
  | 'PermissionDenied'
  | 'UnsupportedEncoding'
  | 'TooLarge'
  | 'WriteFailed'
  | 'ReadFailed'
  | 'InvalidPath'
  | 'InvalidName'
  | 'AlreadyExists'
  | 'DeleteFailed'
  | 'ExternalChangeConflict'
  | 'DocumentNotSaved'
  | 'Unknown';

/** A host command's failure as the host sends it. */
export interface AppError {
  kind: string;
}

export const errorTexts: Readonly<Record<AppErrorKind, string>> = {
  NotFound: 'That file or folder could not be found.',
  PermissionDenied: "LumenQuill doesn't have permission to access that location.",
  UnsupportedEncoding: "This file isn't in a text encoding LumenQuill supports (expected UTF-8).",
  TooLarge: 'This file is too large to open in LumenQuill.',
  WriteFailed: 'Saving failed. Your changes are still open in the editor.',
  ReadFailed: 'This file could not be read.',
  InvalidPath: "That location isn't valid.",
  InvalidName: 'A name can\'t contain / \\ : * ? " < > | or be "." or "..".',
  AlreadyExists: 'Something with that name already exists here.',
  DeleteFailed: "That item couldn't be moved to the trash.",
  ExternalChangeConflict: 'This file changed on disk since it was last opened.',
  DocumentNotSaved: 'Save this document first, then try again.',
  Unknown: 'Something went wrong.',
};

/** True for an object (not null) whose `kind`, own or inherited, is a string. */
export function isAppError(value: unknown): value is AppError {
  return typeof value === 'object' && value !== null && typeof (value as { kind?: unknown }).kind === 'string';
}

/** The text to show for a rejected host call; anything that is not a known kind reads as Unknown. */
export function errorText(value: unknown): string {
  if (isAppError(value) && Object.prototype.hasOwnProperty.call(errorTexts, value.kind)) {
    return errorTexts[value.kind as AppErrorKind];
  }
  return errorTexts.Unknown;
}

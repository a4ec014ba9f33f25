#pragma once
// The payment's total on the detail tab, shown wherever its amounts change.

class Corvane;

namespace transactions {

// Shows the total of the amounts in the transaction's working copy, and the
// "Do NOT apply payment against outstanding Bills" box while a new payment of
// an account with bills outstanding holds one (cleared when it goes): after
// an amount box is left, and after Autopost or Bill Post fills the amounts.
void ShowPaymentTotal(Corvane& w);

} // namespace transactions

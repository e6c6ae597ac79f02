//<META /> Factory methods of the product-line interface: <METHOD_NAME /> makes the whole object, with one part per binding unit; a unit that does not make <CLASS_INTERFACE /> itself hands the making of the parts to the unit below. <CTOR_ARG_DECL /> are the constructor's parameters (<CTOR_ARG_DECL_DEFAULTS /> with their default arguments), <CTOR_ARGS /> ", " and their names, or empty; "//<IF_NO_ARGS />" lines are code for the constructor without parameters.
//<IF_NO_ARGS /><CLASS_INTERFACE />* <METHOD_NAME />_Role() { return <METHOD_NAME />(); }
	<CLASS_INTERFACE />* <METHOD_NAME />(<CTOR_ARG_DECL_DEFAULTS />) { return <METHOD_NAME />__Part(0<CTOR_ARGS />); }
<METHOD_DECL /> { return GetSuperDecorator() ? GetSuperDecorator()-><METHOD_NAME />__Part(outer<CTOR_ARGS />) : 0; }
